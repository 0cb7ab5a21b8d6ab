// Stage files brought in from outside: the editor's import and `spinshot --play-stage FILE`.
// A file the game cannot play, a huge or endless one, one that is not a file at all or one
// that would lead the game astray gets one clear line and leaves nothing behind; a sound one
// is kept under an id of the game's own, whatever it calls itself, and played.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/editor/PlayerStages.hpp"
#include "game/editor/StageImport.hpp"
#include "game/scenes/SceneList.hpp"
#include "support/Harness.hpp"
#include "support/RunGame.hpp"

namespace spin::test {
namespace {

namespace fs = std::filesystem;

// Each argument is pasted in as raw JSON and nothing is checked, which lets a test build a stage
// that is wrong in just one place. A name must bring its own quotes, as in R"("Mine")". The script
// fields follow a comma, so there must be at least one and no trailing comma; the children may be
// empty.
std::string stage(const std::string& name, const std::string& script, const std::string& children) {
    return R"({ "name": )" + name + R"(, "tag": "Maze", "components": [ { "type": "MazeScript", )" + script +
           R"( } ], "children": [ )" + children + " ] }";
}
// The three moves come back in the state dump of PlaysASoundFileAndStartsTheGameAsUsualForABadOne,
// so a change here must be made there too.
const std::string kScript = R"("TotalNumberOfMoves": 3, "TotalTimeInSeconds": 10, "BallShootingSpeed": 2)";
const std::string kPoint = R"({ "name": "P", "tag": "GreenPoint", "position": [0, 0],
    "components": [ { "type": "Image", "sprite": "GreenPoint" }, { "type": "CircleCollider", "radius": 34 } ] })";
const std::string kGoodStage = stage(R"("Mine")", kScript, kPoint);

// The comma goes before every point but the first, so 0 gives an empty list and 3 gives P,P,P with
// no stray comma. The points are identical and lie on one spot; only their number matters.
std::string manyPoints(int n) {
    std::string children;
    for (int i = 0; i < n; ++i) children += (i ? "," : "") + kPoint;
    return children;
}

TEST(StageImport, RefusesWhatTheGameCannotPlayWithALineAndKeepsNothing) {
    TempFolder files;
    const std::string folder = files.path() + "/a folder";
    fs::create_directories(folder);
    // Each case should fail for one reason only. The huge file, for instance, is the good stage
    // followed by spaces, which JSON allows after a value, so nothing but its size is wrong with
    // it. The gem case asks for 4 while its only child is a green point.
    struct Case {
        const char* name;
        std::string text;  // written to a file of that name; none for the paths below
        // When this is empty the loop writes the text to a file and uses that path instead.
        std::string path;
        const char* says;
    } cases[] = {
        {"broken JSON", R"({ "name": "S", "tag": )", "", "is not a stage the game can play"},
        {"a list", "[1, 2, 3]", "", "is not a stage the game can play"},
        {"nested without end", std::string(100000, '['), "", "is not a stage the game can play"},
        {"a huge file", kGoodStage + std::string(PlayerStages::kMaxStageBytes, ' '), "",
         "larger than 512 KiB"},
        {"a field of the wrong type",
         stage(R"("S")", R"("TotalNumberOfMoves": "three", "TotalTimeInSeconds": 10, "BallShootingSpeed": 2)",
               kPoint),
         "", "TotalNumberOfMoves"},
        {"more gems asked than held", stage(R"("S")", kScript + R"(, "MinNumOfDaimondsToGet": 4)", kPoint),
         "", "gem goal"},
        {"nothing to collect", stage(R"("S")", kScript, ""), "", "nothing to collect"},
        {"too many targets", stage(R"("S")", kScript, manyPoints(2000)), "", "/"},
        {"a folder", "", folder, "not a file that can be read"},
        {"no file", "", files.path() + "/missing.json", "not a file that can be read"},
        {"a device that never ends", "", "/dev/zero", "not a file that can be read"},
    };
    HarnessOptions o;
    o.onStart = registerGameAssets;
    Harness h(o);
    // One store serves all the cases, so a stage kept by mistake in one of them would also show in
    // those after it.
    PlayerStages stages(h.dataFolder(), h.runtime().log());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.path;
        if (path.empty()) {
            path = files.path() + "/" + c.name + ".json";
            // The unnamed stream closes at the end of this statement, so the whole text is on disk
            // before the import reads it.
            std::ofstream(path, std::ios::binary) << c.text;
        }
        std::string why;
        EXPECT_EQ(importStage(h.runtime(), stages, path, &why), 0);
        // A frame runs before the checks, so anything a refused import had put off until the next
        // frame would happen first.
        h.frame();
        EXPECT_NE(why.find(path), std::string::npos) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_TRUE(stages.ids().empty());
    }
}

TEST(StageImport, KeepsASoundStageUnderAnIdOfItsOwnWhateverItCallsItself) {
    TempFolder files;
    HarnessOptions o;
    o.onStart = registerGameAssets;
    Harness h(o);
    PlayerStages stages(h.dataFolder(), h.runtime().log());
    // Its name would be a path out of the data folder if a path were made of it.
    const std::string text = stage(R"("../../../../evil")", kScript, kPoint);
    // The path climbs out of the folder and back in, as /tmp/ab/../ab/in.json would. Dots in the
    // player's own path are no reason to refuse a file, unlike a stage name that is used as a
    // path.
    const std::string path = files.path() + "/../" + fs::path(files.path()).filename().string() + "/in.json";
    std::ofstream(path, std::ios::binary) << text;
    std::string why;
    const int id = importStage(h.runtime(), stages, path, &why);
    ASSERT_GT(id, 0) << why;
    EXPECT_EQ(stages.ids(), std::vector<int>{id});
    // The text is kept unchanged, odd name included; only the file name is the game's choice.
    EXPECT_EQ(stages.text(id), text);
    EXPECT_EQ(fs::path(stages.file(id)).parent_path(), fs::path(h.dataFolder()) / "stages");
    EXPECT_FALSE(fs::exists(fs::path(h.dataFolder()) / "../../../../evil"));
}

TEST(PlayStageOption, PlaysASoundFileAndStartsTheGameAsUsualForABadOne) {
    TempFolder data, files;
    const std::string good = files.path() + "/good.json", bad = files.path() + "/bad.json";
    std::ofstream(good) << kGoodStage;
    std::ofstream(bad) << "{ not a stage";
    const std::string script = files.path() + "/script.txt";
    // Both runs use this script and write the same two dumps, so those of the first run have to be
    // read before the second starts.
    std::ofstream(script) << "wait 1\ndump state " << files.path() << "/state.json\ndump prefs "
                          << files.path() << "/prefs.json\nquit\n";

    GameRun played =
        runGame({"--headless", "--data-dir", data.path(), "--play-stage", good, "--script", script});
    ASSERT_EQ(played.status, 0) << played.err;
    played.out += played.err;
    EXPECT_NE(played.out.find("scene \"GamePlay\" loaded"), std::string::npos) << played.out;
    // The 3 is the TotalNumberOfMoves of kScript, which shows that the stage being played is the
    // one from the file.
    EXPECT_NE(readFile(files.path() + "/state.json").find(R"("moves": 3)"), std::string::npos);
    EXPECT_NE(readFile(files.path() + "/prefs.json").find(R"("PlayerStage": 1)"), std::string::npos);
    EXPECT_TRUE(fs::exists(data.path() + "/stages/stage1.json"));

    // The data folder still holds stage1.json from the first run, so a wrongly kept stage would be
    // looked for as stage2.json.
    GameRun refused =
        runGame({"--headless", "--data-dir", data.path(), "--play-stage", bad, "--script", script});
    ASSERT_EQ(refused.status, 0) << refused.err;
    EXPECT_NE(refused.err.find(bad + " is not a stage the game can play"), std::string::npos) << refused.err;
    EXPECT_EQ((refused.out + refused.err).find("scene \"GamePlay\" loaded"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(data.path() + "/stages/stage2.json"));
}

}  // namespace
}  // namespace spin::test
