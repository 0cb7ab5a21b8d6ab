// The HUD of the play scene. From the top: the pause button, the stage number and the gem
// balance with the shop; the goals; the speed-up indicator; the stage hints. At the bottom:
// the invincibility button and the move row (normal mode) or the clock (time mode).
#include "game/scenes/play/PlayHud.hpp"

#include <string>

#include "game/gameplay/Controller.hpp"
#include "game/scenes/play/PlayParts.hpp"
#include "game/ui/AdjustWhileHidden.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/UiBuilder.hpp"
#include "platform/Animator.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GridLayout.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/TapArea.hpp"
#include "platform/ui/Text.hpp"

namespace spin::play {

using namespace ui;

namespace {

// Places shared with the tutorial, whose dummies stand exactly over the real elements.
constexpr Vec2 kClockSegmentSize{40, 72};
// Both the number of segments built and the centring of their row depend on this count. At a pitch
// of 50, twelve segments span 590 of the 600 wide box that holds them, so a larger count needs a
// smaller pitch or a wider box.
constexpr int kClockSegments = 12;

// The picture is stretched to the size in `at` rather than kept in proportion, so one sprite
// serves pills of quite different shapes, from 96 by 66 to 640 by 124.
Image* pill(UiBuilder& ui, std::string name, SceneObject* parent, At at) {
    Image* img = ui.image(std::move(name), parent, at, "TextField");
    img->preserveAspect = false;
    return img;
}

// Display elements go under `hud` and whatever can be pressed goes under `buttons`. The controller
// gets a handle to each part except the shop button, which works through its command alone.
void topBar(UiBuilder& ui, SceneObject& hud, SceneObject& buttons, Controller& c) {
    c.levelText = ui.words("LevelCaption", &hud, {kTop, {0, -62}, {360, 46}}, "play.stage",
                           {theme::kSmall, theme::kTextSecondary, true});
    ui.shaped(c.levelText->object(), kLevelCaptionWide);
    c.LevelNumText =
        ui.label("LevelNumText", &hud, {kTop, {0, -122}, {360, 84}}, "1", {84, theme::kText, true});
    ui.shaped(c.LevelNumText->object(), kLevelNumberWide);
    // The tutorial's title sits at -95, between the stage caption at -62 and the number at -122,
    // and so overlaps both. It starts hidden; showing it calls for hiding those two.
    Text* tutorial = ui.words("TutorialText", &hud, {kTop, {0, -95}, {560, 90}}, "play.tutorial",
                              {theme::kHeading, theme::kGold, true});
    ui.shaped(tutorial->object(), kTutorialTitleWide);
    tutorial->object().setActive(false);
    c.tutorialText = tutorial;

    SceneObject* gems = &pill(ui, "GemsObject", &hud, kGemsPill)->object();
    ui.image("GemIcon", gems, {kLeft, {48, 2}, {80, 80}}, "GemIcon");
    // This field is a list and the label is appended, so building the HUD twice on one controller
    // would leave two entries in it.
    c.gemsText.push_back(
        ui.label("GemsText", gems, {kRight, {-72, 0}, {110, 64}}, "0", {48, theme::kGoldLight, true}));
    c.GemsObject = gems;

    // Pause and home occupy the same slot. Home starts inactive so that only one takes presses
    // there; code that shows one has to hide the other.
    c.PauseButton = ui.button("PauseButton", &buttons, kPauseSlot, "IconPause", "Pause");
    Button* home = ui.button("HomeButton", &buttons, kPauseSlot, "IconHome", "BackHome");
    home->object().setActive(false);
    c.HomeButton = home;
    ui.button("ShopButton", &buttons, kShopSlot, "IconShop", "Shop");
}

SceneObject* goals(UiBuilder& ui, SceneObject& hud, Controller& c) {
    SceneObject* req = ui.shaped(pill(ui, "Requirement", &hud, kRequirement)->object(), kRequirementWide);
    Image* points = ui.image("GreenBarReq", req, {kLeft, {78, 0}, {100, 100}}, "sprGreenBar");
    // Icon and count are siblings under the pill, not parent and child, which is why the
    // controller gets both: hiding a goal means hiding its icon and its text.
    c.greenBarReq = &points->object();
    c.GreenPointReqTxt = ui.label("GreenPointReqTxt", req, {kLeft, {215, 0}, {160, 72}}, "0/0",
                                  {56, theme::kText, true, HorizontalAlign::Left});
    Image* gems = ui.image("YellowGemReq", req, {kLeft, {378, 0}, {100, 100}}, "sprYellowGem");
    c.yellowGemReq = &gems->object();
    c.GemReqTxt = ui.label("GemReqTxt", req, {kLeft, {515, 0}, {160, 72}}, "0/0",
                           {56, theme::kText, true, HorizontalAlign::Left});
    // The icons above start with the green bar and the yellow gem. All six sprites are fetched
    // once here, so the controller holds the variants without looking them up by name.
    c.sprGreenBar = ui.runtime().assets().sprite("sprGreenBar");
    c.sprOrangeBar = ui.runtime().assets().sprite("sprOrangeBar");
    c.sprGreenOrangeBar = ui.runtime().assets().sprite("sprGreenOrangeBar");
    c.sprYellowGem = ui.runtime().assets().sprite("sprYellowGem");
    c.sprOrangeGem = ui.runtime().assets().sprite("sprOrangeGem");
    c.sprYellowOrangeGem = ui.runtime().assets().sprite("sprYellowOrangeGem");
    return req;
}

// A row of `n` markers centred in `parent`.
SceneObject* markerRow(UiBuilder& ui, std::string name, SceneObject* parent, int n, std::string_view sprite) {
    SceneObject* row = ui.fill(std::move(name), parent);
    // Offsets are symmetric about the centre at a pitch of 72: n = 3 gives -72, 0 and 72, while n
    // = 4 gives -108, -36, 36 and 108. Marker k is also child k of the row, which the speed
    // indicator relies on.
    for (int k = 0; k < n; ++k)
        ui.image("Marker" + std::to_string(k), row, {kCentre, {(k - (n - 1) * 0.5f) * 72.0f, 0}, {64, 64}},
                 sprite);
    return row;
}

// Builds the unlit and lit rows for two, three and four markers on the same spot, so a lit marker
// covers its unlit twin exactly.
void speedIndicator(UiBuilder& ui, SceneObject& hud, Controller& c) {
    SceneObject* indicator =
        ui.shaped(*ui.box("SpeedIncrementIndicator", &hud, {kTop, {0, -350}, {600, 76}}), kSpeedUpsWide);
    ui.words("Caption", indicator, {kLeft, {95, 0}, {190, 48}}, "play.speedUps",
             {theme::kSmall, theme::kTextSecondary, true});
    const At markers{kCentre, {90, 0}, {400, 76}};
    SceneObject* gray = ui.box("SpeedIncrementGraySets", indicator, markers);
    // The three rows lie on top of each other, and child n - 2 of the grey set is the row with n
    // markers. Changing the loop's range or order changes that mapping.
    for (int n = 2; n <= 4; ++n) markerRow(ui, "For" + std::to_string(n), gray, n, "SpeedMarkerUnlit");
    c.speedIncrementGraySets = gray;
    // Pointers to the controller's fields, indexed by n - 2, let one loop fill all three. The
    // entries must stay in ascending order of marker count.
    Ref<SceneObject>* lit[] = {&c.speedIncrementBlueSetsFor2, &c.speedIncrementBlueSetsFor3,
                               &c.speedIncrementBlueSetsFor4};
    for (int n = 2; n <= 4; ++n) {
        SceneObject* set = markerRow(ui, "SpeedIncrementBlueSetsFor" + std::to_string(n),
                                     ui.box("Lit", indicator, markers), n, "SpeedMarkerLit");
        // Each marker is switched off by itself while its row stays active, so lighting the
        // speed-ups one by one only takes activating child 0, then child 1, and so on.
        for (int k = 0; k < n; ++k) set->child(k)->setActive(false);
        *lit[n - 2] = set;
    }
    // Only the whole indicator is hidden. The field set next must be filled before the hints are
    // built, since they watch this object.
    indicator->setActive(false);
    c.SpeedIncrementIndicator = indicator;
}

// Moves and clock are built on the same place. The clock starts hidden, so the HUD comes up with
// the move row until something switches them.
void movesAndClock(UiBuilder& ui, SceneObject& hud, Controller& c) {
    SceneObject* moves = ui.shaped(*ui.box("MovesParent", &hud, kBottomRow), kBottomRowWide);
    // Twelve cells of 54 with eleven gaps of 6 take 714 of the row's 740. Two lines take 118 of
    // its 150 in height; a third would need 182 and stick out. No cells are made here, only the
    // grid that arranges them.
    auto* grid = moves->add<GridLayout>();
    grid->cellSize = {54, 54};
    grid->spacing = {6, 10};
    grid->columns = 12;
    grid->align = HorizontalAlign::Center;
    grid->fitHeight = true;
    c.movesParent = moves;

    SceneObject* clock = ui.shaped(*ui.box("ClockDisplay", &hud, kBottomRow), kBottomRowWide);
    c.TotalTimeBallSprite =
        &ui.image("TotalTimeBallSprite", clock, {kLeft, {40, 0}, {110, 110}}, "IconTimeMode")->object();
    SceneObject* segments = ui.box("TotalTimeParent", clock, {kCentre, {60, 0}, {600, 80}});
    // Segment centres run from -5.5 * 50 = -275 to 275, leaving a gap of 10 between segments 40
    // wide.
    for (int i = 0; i < kClockSegments; ++i)
        ui.image("Segment" + std::to_string(i), segments,
                 {kCentre, {(i - (kClockSegments - 1) * 0.5f) * 50.0f, 0}, kClockSegmentSize},
                 "ClockSegment");
    c.TotalTimeParent = segments;
    // A child of the clock, so it is hidden together with it; anything spawned under it shares
    // that fate.
    c.timeParticleSpawnerParent = ui.fill("TimeParticleSpawnerParent", clock);
    clock->setActive(false);
}

void invincibility(UiBuilder& ui, SceneObject& buttons, Controller& c) {
    Button* button =
        ui.button("InvincibilityBtn", &buttons, kAbilitySlot, "InvincibilityBallSprite", "InvincibilityBall");
    SceneObject* b = &button->object();
    // The count and its pill are one object, so that hiding the count hides the pill too.
    Image* pillBack = pill(ui, "InvincibilityText", b, {kCentre, {62, 70}, {96, 66}});
    c.invincibilityText = ui.addLabel(pillBack->object(), "0", {40, theme::kGoldLight, true});
    const At caption{kCentre, {0, -126}, {280, 48}};
    // Both captions use the same place under the button. The one about shots starts visible and
    // the one about time hidden, matching the ball sprite the button is built with; a change of
    // mode has to swap all three.
    c.unlimitedShotsText = &ui.words("UnlimitedShotsText", b, caption, "play.unlimitedShots",
                                     {theme::kSmall, theme::kTextSecondary, true})
                                ->object();
    c.unlimitedTimeText = &ui.words("UnlimitedTimeText", b, caption, "play.unlimitedTime",
                                    {theme::kSmall, theme::kTextSecondary, true})
                               ->object();
    c.unlimitedTimeText->setActive(false);
    c.InvincibilityBtn = button;
    c.InvincibilityBallSprite = ui.runtime().assets().sprite("InvincibilityBallSprite");
    c.InvincNoBallSprite = ui.runtime().assets().sprite("InvincNoBallSprite");
    c.InvincibilityTimeSprite = ui.runtime().assets().sprite("InvincibilityTimeSprite");
    c.InvincTimeNoSprite = ui.runtime().assets().sprite("InvincTimeNoSprite");
}

// A speciality badge; its child 1 is the "new" tag the first stage with the speciality
// shows, on the badge's side towards the middle (at the screen's edge it would be cut). A
// slow pulse draws the eye to it.
SceneObject* badge(UiBuilder& ui, SceneObject& buttons, std::string name, At at, std::string_view sprite,
                   std::string command, std::string_view caption) {
    // A badge anchored at the left gets its tag 46 to the right of its centre, and one anchored at
    // the right gets it 46 to the left.
    const float inwards = at.anchor.x < 0.5f ? 1.0f : -1.0f;
    SceneObject* b = &ui.button(std::move(name), &buttons, at, sprite, std::move(command))->object();
    // The caption has to be created before the tag, or the tag would no longer be child 1.
    ui.words("Caption", b, {kCentre, {0, -82}, {210, 44}}, caption,
             {theme::kSmall, theme::kTextSecondary, true});
    SceneObject* tag = &pill(ui, "NewTag", b, {kCentre, {46 * inwards, 52}, {96, 48}})->object();
    ui.words("Text", tag, {kCentre, {0, 1}, {84, 40}}, "play.new", {32, theme::kGold, true});
    auto* pulse = b->add<Animator>();
    // The last key repeats the first key's value, so the loop restarts without a jump. Both axes
    // share the keys, which keeps the badge's proportions, and the caption and tag swell with it
    // as its children.
    std::vector<AnimKey> keys{{0.0f, 1.0f, Ease::InOut}, {0.6f, 1.07f, Ease::InOut}, {1.2f, 1.0f}};
    pulse->addState({"Pulse", 1.2f, true, {{AnimProperty::ScaleX, keys}, {AnimProperty::ScaleY, keys}}});
    pulse->entryState = "Pulse";
    b->setActive(false);
    return b;
}

// A hint bubble under the goals; hidden until the controller shows it. Some hints stay up
// for the whole level, so the bubble keeps to the band between the goals and the top of the
// launcher's orbit; only when the speed-up indicator or a badge with its caption takes that
// band does it sit lower, over the orbit.
SceneObject* hint(UiBuilder& ui, SceneObject& hud, std::string name, std::string_view key, Controller& c) {
    constexpr Vec2 kSize{940, 180};
    // Centred at -495, the bubble covers 405 to 585 below the top edge. That clears the speed-up
    // indicator, which ends at 388, and a badge's caption, which ends at about 384.
    SceneObject* bubble = ui.shaped(*ui.box(std::move(name), &hud, {kTop, {0, -495}, kSize}), kHintWide);
    Image* img = ui.image("Bubble", bubble, {kCentre, {}, kSize}, "SpeechBubble");
    img->preserveAspect = false;
    ui.words("Text", bubble, {kCentre, {0, 4}, {860, 150}}, key, {40, theme::kInk, true});
    // While all three objects are hidden the bubble moves up by 95 and covers 310 to 490, just
    // under the goals, which end at 294. The pointers are read from the controller now, so the
    // indicator and both badges must already exist; assigning those fields later would not reach
    // the hint.
    bubble->add<AdjustWhileHidden>(
        std::vector<SceneObject*>{c.SpeedIncrementIndicator.get(), c.stageSpecialityDoubleButton.get(),
                                  c.stageSpecialitySpeedButton.get()},
        Vec2{}, Vec2{0.0f, 95.0f});
    bubble->setActive(false);
    return bubble;
}

// After the badges, whose places the hints keep clear of.
void hints(UiBuilder& ui, SceneObject& hud, Controller& c) {
    // All five hints share one place, so two shown together would cover each other.
    c.stage1TimeModeInstText = hint(ui, hud, "Stage1TimeModeInstText", "hint.timeMode", c);
    c.stage16NormalModeInstText = hint(ui, hud, "Stage16NormalModeInstText", "hint.drains", c);
    c.stage51NormalModeInstText = hint(ui, hud, "Stage51NormalModeInstText", "hint.orangePoints", c);
    c.stage52NormalModeInsText = hint(ui, hud, "Stage52NormalModeInsText", "hint.orangeGems", c);
    c.stage101InstructionsText = hint(ui, hud, "Stage101InstructionsText", "hint.speedUps", c);
}

}  // namespace

// Fills the controller's HUD fields and builds the elements under two roots. The order matters
// twice: the shoot area comes first under `buttons`, and the indicator and badges come before the
// hints.
void buildHud(UiBuilder& ui, SceneObject& hud, SceneObject& buttons, Controller& c) {
    // Behind every in-play button: a press anywhere else fires.
    auto* shoot = ui.fill("ShootArea", &buttons)->add<TapArea>();
    // The handler keeps a Ref rather than the plain reference and tests it on each tap, so a tap
    // with no controller left does nothing.
    shoot->onTap.push_back([controller = Ref<Controller>(&c)] {
        if (controller) controller->ShootBall();
    });

    topBar(ui, hud, buttons, c);
    goals(ui, hud, c);
    speedIndicator(ui, hud, c);
    // The badge hangs below the pause button in the same column: the button ends 160 below the top
    // edge and the badge begins at 222.
    c.stageSpecialityDoubleButton =
        badge(ui, buttons, "StageSpecialityDoubleButton", {kTopLeft, {95, -280}, {116, 116}},
              "BadgeDoubleHit", "DoubleBtn", "play.badgeDouble");
    c.stageSpecialitySpeedButton =
        badge(ui, buttons, "StageSpecialitySpeedButton", {kTopRight, {-95, -280}, {116, 116}}, "BadgeSpeed",
              "SpeedBtn", "play.badgeSpeed");
    hints(ui, hud, c);
    // Neither this nor the next call reads a field set by the earlier ones, so unlike the hints
    // they do not depend on what was built before.
    movesAndClock(ui, hud, c);
    invincibility(ui, buttons, c);
}

}  // namespace spin::play
