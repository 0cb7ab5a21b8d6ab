/*
 * Describes the game's pictures (name, file, size and stretch borders) and registers them with the
 * assets. The fixed pictures are listed in code and built once, on first use; the flags are worked
 * out from a text table of country codes each time they are asked for. Registration takes the
 * fixed list first, then reads the table and adds the flags, and it still works without a table,
 * with one placeholder flag.
 */
#include "game/art/SpriteCatalog.hpp"

#include <set>
#include <string>

namespace spin::art {

namespace {

// The source is a path under Sprites without its ending: "Play/Ball" becomes
// "Sprites/Play/Ball.svg". Four zero borders mean that nothing is sliced.
SpriteInfo plain(std::string name, std::string source, int width, int height) {
    return SpriteInfo{std::move(name), "Sprites/" + std::move(source) + ".svg", width, height, {0, 0, 0, 0}};
}

// Nine-slice: the borders (left, bottom, right, top) keep their size, the middle stretches.
SpriteInfo sliced(std::string name, std::string source, int width, int height, float left, float bottom,
                  float right, float top) {
    // Starts as a plain entry, so the path is built in one place, and then replaces the zero
    // borders in the order left, bottom, right, top.
    SpriteInfo info = plain(std::move(name), std::move(source), width, height);
    info.border[0] = left;
    info.border[1] = bottom;
    info.border[2] = right;
    info.border[3] = top;
    return info;
}

// A ring sprite holds the tube centred on its radius with this margin around it, so a ring
// of radius r is drawn in a square of 2 * (r + kRingMargin).
constexpr int kRingMargin = 32;
// Gives the side of the square: radius 150 gives 364 and radius 450 gives 964. The house video
// sizes its guide ring from that 964 over 900, so a new margin must be carried over there too.
int ringSize(int radius) { return 2 * (radius + kRingMargin); }

// A sprite's name and its file are separate strings and differ in places ("sprGreenBar" is drawn
// from "Play/GoalPoints"), so a file can be renamed here without touching the code that asks for
// the sprite by name.
std::vector<SpriteInfo> buildCatalog() {
    std::vector<SpriteInfo> c;
    // Targets: each kind has its own outline, so they differ without colour.
    c.push_back(plain("GreenPoint", "Targets/GreenPoint", 96, 96));
    c.push_back(plain("Diamond", "Targets/Diamond", 96, 96));
    c.push_back(plain("OrangePoint", "Targets/OrangePoint", 96, 96));
    c.push_back(plain("orangeGlowPoint", "Targets/OrangeGlowPoint", 96, 96));
    c.push_back(plain("OrangeGem", "Targets/OrangeGem", 96, 96));
    c.push_back(plain("OrangeGlowGem", "Targets/OrangeGlowGem", 96, 96));
    c.push_back(plain("BlackPoint", "Targets/BlackPoint", 96, 96));
    c.push_back(plain("DestroyBall", "Targets/DestroyBall", 96, 96));

    // Stage pieces. Rings come in a few radii; an arc is a ring cut by a radial fill, with an
    // ArcCap on each end. Walls stretch to any length through their nine-slice ends.
    for (int radius : {150, 225, 300, 375, 450})
        c.push_back(plain("Ring" + std::to_string(radius), "Stage/Ring" + std::to_string(radius),
                          ringSize(radius), ringSize(radius)));
    // The same side as a ring of radius 0, 64 by 64, so a cap centred on a ring's radius spans the
    // margin on both sides of it.
    c.push_back(plain("ArcCap", "Stage/ArcCap", 2 * kRingMargin, 2 * kRingMargin));
    // The two ends keep 32 each and the 192 between them stretches. With no bottom or top border,
    // the height scales as one piece.
    c.push_back(sliced("Wall", "Stage/Wall", 256, 2 * kRingMargin, kRingMargin, 0, kRingMargin, 0));
    c.push_back(plain("DemoRing", "Stage/DemoRing", ringSize(330), ringSize(330)));

    // Play interface.
    c.push_back(plain("Ball", "Play/Ball", 56, 56));
    c.push_back(plain("Launcher", "Play/Launcher", 128, 128));
    c.push_back(plain("MoveIcon", "Play/MoveIcon", 64, 64));
    c.push_back(plain("ClockSegment", "Play/ClockSegment", 40, 72));
    c.push_back(plain("SpeedMarkerUnlit", "Play/SpeedMarkerUnlit", 64, 64));
    c.push_back(plain("SpeedMarkerLit", "Play/SpeedMarkerLit", 64, 64));
    c.push_back(plain("BadgeDoubleHit", "Play/BadgeDoubleHit", 128, 128));
    c.push_back(plain("BadgeSpeed", "Play/BadgeSpeed", 128, 128));
    c.push_back(plain("InvincibilityBallSprite", "Play/InvincibilityBall", 180, 180));
    c.push_back(plain("InvincNoBallSprite", "Play/InvincibilityBallNone", 180, 180));
    c.push_back(plain("InvincibilityTimeSprite", "Play/InvincibilityTime", 180, 180));
    c.push_back(plain("InvincTimeNoSprite", "Play/InvincibilityTimeNone", 180, 180));
    c.push_back(plain("sprGreenBar", "Play/GoalPoints", 112, 112));
    c.push_back(plain("sprOrangeBar", "Play/GoalOrangePoints", 112, 112));
    c.push_back(plain("sprGreenOrangeBar", "Play/GoalBothPoints", 112, 112));
    c.push_back(plain("sprYellowGem", "Play/GoalGems", 112, 112));
    c.push_back(plain("sprOrangeGem", "Play/GoalOrangeGems", 112, 112));
    c.push_back(plain("sprYellowOrangeGem", "Play/GoalBothGems", 112, 112));
    c.push_back(plain("GemIcon", "Play/GemIcon", 96, 96));

    // Effects: parts that the effect templates move, scale and fade.
    c.push_back(plain("CircleParticle", "Effects/CircleParticle", 96, 96));
    c.push_back(plain("BallBreakBurst", "Effects/BallBreakBurst", 160, 160));
    c.push_back(plain("BallBreakShard", "Effects/BallBreakShard", 48, 48));
    c.push_back(plain("GemGlow", "Effects/GemGlow", 256, 256));
    c.push_back(plain("Sparkle", "Effects/Sparkle", 64, 64));
    c.push_back(plain("BlinkingOrangeGem", "Effects/BlinkingOrangeGem", 96, 96));
    c.push_back(plain("BlinkingOrangePoint", "Effects/BlinkingOrangePoint", 96, 96));
    c.push_back(plain("InvincibilityAura", "Effects/InvincibilityAura", 320, 320));
    c.push_back(plain("ClockEffect", "Effects/ClockEffect", 256, 256));

    // Menus, panels and dialogs.
    c.push_back(plain("Logo", "Ui/Logo", 960, 300));
    c.push_back(plain("ButtonPlay", "Ui/ButtonPlay", 420, 150));
    // Of 420 by 150, the borders leave a middle of 292 by 38 to stretch, so the corners keep their
    // shape on a wider or taller button.
    c.push_back(sliced("ButtonGreen", "Ui/ButtonGreen", 420, 150, 64, 56, 64, 56));
    c.push_back(sliced("ButtonBlue", "Ui/ButtonBlue", 420, 150, 64, 56, 64, 56));
    c.push_back(sliced("ButtonOrange", "Ui/ButtonOrange", 420, 150, 64, 56, 64, 56));
    c.push_back(sliced("ButtonPink", "Ui/ButtonPink", 420, 150, 64, 56, 64, 56));
    c.push_back(sliced("ButtonGray", "Ui/ButtonGray", 420, 150, 64, 56, 64, 56));
    c.push_back(plain("ButtonRewardedVideo", "Ui/ButtonRewardedVideo", 420, 150));
    c.push_back(plain("countDownUnlockedSprite", "Ui/TimeModeUnlocked", 420, 150));
    c.push_back(plain("countDownLockedSprite", "Ui/TimeModeLocked", 420, 150));
    c.push_back(sliced("Panel", "Ui/Panel", 256, 256, 64, 64, 64, 64));
    c.push_back(sliced("DialogFrame", "Ui/DialogFrame", 512, 512, 96, 96, 96, 96));
    c.push_back(sliced("DialogHeader", "Ui/DialogHeader", 512, 128, 64, 0, 64, 0));
    c.push_back(plain("Overlay", "Ui/Overlay", 16, 16));
    // The bottom border holds the tail, in the corner cell that never stretches.
    c.push_back(sliced("SpeechBubble", "Ui/SpeechBubble", 256, 256, 64, 96, 64, 64));
    c.push_back(sliced("TextField", "Ui/TextField", 512, 112, 48, 40, 48, 40));
    // The end pieces are 28 wide, half the picture's height of 56; only the 584 between them
    // stretches along the bar.
    c.push_back(sliced("LoadingBarBack", "Ui/LoadingBarBack", 640, 56, 28, 0, 28, 0));
    c.push_back(sliced("LoadingBarFill", "Ui/LoadingBarFill", 640, 56, 28, 0, 28, 0));
    c.push_back(sliced("LeaderboardRow", "Ui/LeaderboardRow", 960, 128, 48, 40, 48, 40));
    c.push_back(sliced("LeaderboardOwnMark", "Ui/LeaderboardOwnMark", 960, 128, 48, 40, 48, 40));
    c.push_back(plain("rank1Img", "Ui/Rank1", 112, 128));
    c.push_back(plain("rank2Img", "Ui/Rank2", 112, 128));
    c.push_back(plain("rank3Img", "Ui/Rank3", 112, 128));
    c.push_back(plain("StarEarned", "Ui/StarEarned", 64, 64));
    c.push_back(plain("StarUnearned", "Ui/StarUnearned", 64, 64));
    c.push_back(plain("StarBigEarned", "Ui/StarBigEarned", 200, 200));
    c.push_back(plain("StarBigUnearned", "Ui/StarBigUnearned", 200, 200));
    c.push_back(plain("LevelButtonOpen", "Ui/LevelButtonOpen", 180, 180));
    c.push_back(plain("LevelButtonLocked", "Ui/LevelButtonLocked", 180, 180));
    c.push_back(plain("TutorialPointer", "Ui/TutorialPointer", 120, 140));
    c.push_back(plain("TutorialTapRing", "Ui/TutorialTapRing", 160, 160));

    // Round icon buttons.
    for (const char* icon :
         {"Play", "TimeMode", "Settings", "Leaderboard", "Shop", "Home", "Pause", "Resume", "Restart", "Next",
          "SoundOn", "SoundOff", "Rate", "Language", "Back", "Close", "RewardedVideo"})
        c.push_back(plain(std::string("Icon") + icon, std::string("Icons/Icon") + icon, 140, 140));

    // Stage backgrounds, picked by a stage's background index (Background1 is index 0).
    for (int i = 1; i <= 6; ++i)
        c.push_back(plain("Background" + std::to_string(i), "Backgrounds/Background" + std::to_string(i),
                          1080, 1920));
    return c;
}

// Accepts exactly two ASCII capitals, so "FR" passes while "fr" and "FRA" do not. flagSprites
// relies on this when it turns the letters into a file name.
bool isCountryCode(std::string_view code) {
    return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<SpriteInfo>& spriteCatalog() {
    static const std::vector<SpriteInfo> catalog = buildCatalog();
    return catalog;
}

// Reads lines of the form CODE=Name: "FR=France" gives a sprite named "France" drawn from
// "Flags/fr.svg". The sprite carries the name, not the code. Lines that do not fit are passed over
// silently, and an empty table gives just the placeholder.
std::vector<SpriteInfo> flagSprites(std::string_view table) {
    std::vector<SpriteInfo> flags;
    // The transparent comparison lets contains() look up a string_view without making a string
    // first.
    std::set<std::string, std::less<>> codes;
    size_t pos = 0;
    while (pos < table.size()) {
        size_t end = table.find('\n', pos);
        // A last line without a line break ends at the table's end; pos then goes one past the
        // size and the loop stops.
        if (end == std::string_view::npos) end = table.size();
        std::string_view line = table.substr(pos, end - pos);
        pos = end + 1;
        // Drops the carriage return of a table saved with Windows line ends, which would otherwise
        // end up in the name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        // Only the first equals sign splits the line; a later one stays part of the name.
        if (eq == std::string_view::npos) continue;
        const std::string_view code = line.substr(0, eq);
        // Nothing is trimmed, so "FR =France" is skipped for its three-character code. When a code
        // comes twice, the first line wins.
        if (!isCountryCode(code) || codes.contains(code)) continue;
        codes.emplace(code);
        std::string name;
        for (size_t i = eq + 1; i < line.size(); ++i) {
            // A backslash followed by n in the table stands for a line break in the name. A
            // backslash before another character, or at the end of the line, is copied as it is.
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                name += '\n';
                // Steps over the n; the loop's own step has taken care of only the backslash.
                ++i;
            } else {
                name += line[i];
            }
        }
        std::string file = "Flags/";
        // Moves a capital to its small letter by its distance from A: F is 5 on from A, which
        // gives f. This holds because the code was checked above.
        file += static_cast<char>(code[0] - 'A' + 'a');
        file += static_cast<char>(code[1] - 'A' + 'a');
        file += ".svg";
        flags.push_back(SpriteInfo{std::move(name), std::move(file), kFlagWidth, kFlagHeight, {0, 0, 0, 0}});
    }
    // Added after the table's flags whatever the table held, so the placeholder is there even when
    // no line was usable.
    flags.push_back(SpriteInfo{
        std::string(kPlaceholderFlag), "Flags/_generic.svg", kFlagWidth, kFlagHeight, {0, 0, 0, 0}});
    return flags;
}

void registerSprites(Assets& assets) {
    for (const SpriteInfo& info : spriteCatalog()) assets.registerSprite(info);
    // No table is not an error here: an empty one takes its place, and the placeholder is the one
    // flag registered.
    const std::optional<std::string> table = assets.readText("CountryCodes/cc");
    // The temporary string may be gone while the loop runs, which does no harm because flagSprites
    // returns entries that own their text instead of views into the table.
    for (const SpriteInfo& info : flagSprites(table ? *table : std::string())) assets.registerSprite(info);
}

}  // namespace spin::art
