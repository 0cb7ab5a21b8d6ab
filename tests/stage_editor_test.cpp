// The editor's model: what it writes is a stage the game's checks pass and that reads back
// the same, what it cannot show is refused with a reason, and its operations snap, keep
// parts on the stage and undo and redo step by step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/UiSystem.hpp"
#include "game/editor/EditorScreen.hpp"
#include "game/editor/EditorStage.hpp"
#include "game/editor/PlayerStages.hpp"
#include "game/editor/StageEditor.hpp"
#include "game/scenes/SceneList.hpp"
#include "game/stages/StageGeometry.hpp"
#include "game/stages/StageLoader.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Text.hpp"
#include "support/Harness.hpp"

namespace spin::test {
namespace {

using editor::EditorStage;
using editor::Part;
using editor::PartKind;
using editor::Setting;
using editor::StageEditor;

// One of every kind, each turned, sized or spun.
EditorStage everyKind() {
    StageEditor e;
    e.place(PartKind::Wall);
    e.turn(2);
    e.resize(1);
    e.place(PartKind::Circle);
    e.spin(-3);
    e.place(PartKind::Polygon);
    e.resize(1);
    e.place(PartKind::Ring);
    e.widen(-2);
    e.thicken(3);
    for (const char* tag : {"Diamond", "OrangePoint", "OrangeGem", "BlackPoint", "DestroyBall"})
        e.place(PartKind::Target, tag);
    e.stepSetting(Setting::Moves, 3);
    e.stepSetting(Setting::SpeedUps, 1);
    e.stepSetting(Setting::GemGoal, 2);
    e.setName("Everything");
    return e.stage();
}

TEST(EditorStageFile, WhatTheEditorWritesThePlaySceneTakesAndItReadsBackTheSame) {
    HarnessOptions o;
    o.onStart = registerGameAssets;
    Harness h(o);
    for (const EditorStage& stage : {EditorStage(), everyKind()}) {
        const std::string text = editor::toStageFile(stage);
        std::vector<TemplateProblem> problems;
        EXPECT_TRUE(parseStage(h.runtime(), text, "edited.json", problems)) << text;
        for (const TemplateProblem& p : problems) ADD_FAILURE() << p.text();
        h.frame();
        std::string why;
        const auto back = editor::fromStageFile(text, &why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(*back, stage);
        EXPECT_EQ(editor::toStageFile(*back), text);
    }
    // A spinning part makes the stage a double-rotation one, which the checks want with a rotator.
    EXPECT_NE(editor::toStageFile(everyKind()).find(R"("DoubleRotation": true)"), std::string::npos);
    EXPECT_NE(editor::toStageFile(EditorStage()).find(R"("DoubleRotation": false)"), std::string::npos);
}

TEST(EditorStageFile, RefusesWhatItCannotShowAndSaysWhy) {
    const std::string root =
        R"({"name":"S","tag":"Maze","components":[{"type":"MazeScript","TotalNumberOfMoves":4}],)";
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"no JSON", "{ not json", "not a stage"},
        {"a list", "[1, 2]", "not a stage"},
        {"no settings", R"({"name":"S","children":[]})", "no MazeScript"},
        {"a setting of the wrong type",
         R"({"name":"S","components":[{"type":"MazeScript","TotalNumberOfMoves":"4"}]})", "wrong type"},
        {"a nested part", root + R"("children":[{"name":"Hub","children":[{"name":"R"}]}]})",
         "placed on parts"},
        {"an engine component",
         root + R"("children":[{"name":"B","tag":"Maze","components":[{"type":"BoxCollider"}]}]})",
         "BoxCollider"},
        {"no shape", root + R"("children":[{"name":"X","tag":"Maze"}]})", "no shape"},
        {"two shapes",
         root + R"("children":[{"name":"X","components":[{"type":"Wall"},{"type":"Circle"}]}]})",
         "two shapes"},
        {"a tag that is no text", root + R"("children":[{"name":"X","tag":7}]})", "wrong type"},
        {"a position that is no pair",
         root + R"("children":[{"name":"X","position":[1],"components":[{"type":"Wall"}]}]})", "[x, y]"},
        // Past what a float (or, as a ring's radius, an int) holds: read as is, it was undefined.
        {"a radius past any stage's",
         root + R"("children":[{"name":"R","components":[{"type":"RingArc","radius":1e30}]}]})",
         "radius is out of range"},
        {"a setting past any stage's",
         R"({"name":"S","components":[{"type":"MazeScript","TotalNumberOfMoves":1e300}]})", "out of range"},
        {"a position past any stage's",
         root + R"("children":[{"name":"X","position":[1,-1e40],"components":[{"type":"Wall"}]}]})",
         "out of range"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(editor::fromStageFile(c.text, &why)) << c.name;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
    }
}

// A time-mode win found as the clock ran out: the search counts the level's frames from
// before the clock starts, and the line must not read as a win past the budget.
TEST(EditorVerdictText, ATimeWinNeverReadsLongerThanItsClock) {
    StageVerdict v;
    v.checked = v.reachKnown = true;
    v.normal = {.known = true, .won = true, .stars = 3, .balls = 2, .seconds = 4.0f, .budget = 5};
    for (const auto& [seconds, shown] : {std::pair{12.34f, "12.3"}, {30.2f, "30.0"}, {30.0f, "30.0"}}) {
        v.time = {.known = true, .won = true, .stars = 3, .balls = 2, .seconds = seconds, .budget = 30};
        const auto lines = EditorScreen::verdictText(v, StageEditor().stage(), true);
        ASSERT_EQ(lines[2].key, "editor.timeWon");
        EXPECT_EQ(lines[2].args, (std::vector<std::string>{shown, "30"})) << seconds;
    }
}

TEST(StageEditorOps, PartsSnapToTheGridAndStayOnTheStage) {
    StageEditor e;
    e.place(PartKind::Target, "GreenPoint");
    e.beginDrag();
    e.dragTo({103.0f, 4.0f});
    e.endDrag();
    EXPECT_EQ(e.selectedPart()->position, (Vec2{100, 0}));
    e.dragTo({0.0f, 10000.0f});
    // A target's body stays within the stage: 400 less its 34.
    EXPECT_LE(e.selectedPart()->position.length() + 34.0f, stage::kStageRadius);
    EXPECT_GT(e.selectedPart()->position.length(), stage::kStageRadius - 34.0f - editor::kSnapRadius - 1.0f);
    // The keys' steps go round the centre and outwards.
    e.dragTo({100, 0});
    e.nudge(6, 2);
    EXPECT_EQ(e.selectedPart()->position, (Vec2{0, 150}));
    e.nudge(0, -7);
    EXPECT_EQ(e.selectedPart()->position, (Vec2{0, 0}));
    e.turn(1);
    EXPECT_FLOAT_EQ(e.selectedPart()->rotation, editor::kSnapAngle);
    e.turn(-13);
    EXPECT_FLOAT_EQ(e.selectedPart()->rotation, 180.0f) << "turns are kept within half a turn each way";

    // A ring's radius steps through the ring sizes, and a ring grown outwards pulls in.
    e.place(PartKind::Ring);
    for (int i = 0; i < 6; ++i) e.resize(1);
    EXPECT_EQ(e.selectedPart()->radius, 375);
    e.widen(30);
    EXPECT_FLOAT_EQ(e.selectedPart()->endAngle - e.selectedPart()->startAngle, 360.0f);
    e.widen(-30);
    EXPECT_FLOAT_EQ(e.selectedPart()->endAngle - e.selectedPart()->startAngle, 2 * editor::kSnapAngle);
    e.nudge(0, 1);
    EXPECT_EQ(e.selectedPart()->position, (Vec2{0, 0})) << "a 375 ring has no room to move";

    // Targets are picked before the ring they sit on; nothing far from every part.
    const int ring = e.selected();
    e.place(PartKind::Target, "Diamond");
    const int gem = e.selected();
    const Vec2 at = e.selectedPart()->position;
    EXPECT_EQ(e.partAt(at + Vec2{10, 0}), gem);
    EXPECT_EQ(e.partAt({375, 0}), ring);
    EXPECT_EQ(e.partAt({-5000, 0}), -1);
}

TEST(StageEditorOps, ARingsThicknessStepsWithinTheFormatsBoundsOneStepOfHistoryEach) {
    StageEditor e;
    e.place(PartKind::Ring);
    for (int i = 0; i < 6; ++i) e.resize(1);
    const int before = e.revision();
    e.thicken(100);
    EXPECT_FLOAT_EQ(e.selectedPart()->thickness, stage::kMaxThickness);
    // The widest ring, thickest, still ends within the stage, as the checks want.
    EXPECT_LE(e.selectedPart()->radius + stage::kMaxThickness * 0.5f, stage::kStageRadius);
    e.thicken(1);
    EXPECT_EQ(e.revision(), before + 1) << "a step past the bound is no step";
    e.thicken(-100);
    EXPECT_FLOAT_EQ(e.selectedPart()->thickness, stage::kMinThickness);
    ASSERT_TRUE(e.undo());
    EXPECT_FLOAT_EQ(e.selectedPart()->thickness, stage::kMaxThickness);
    ASSERT_TRUE(e.undo());
    EXPECT_FLOAT_EQ(e.selectedPart()->thickness, stage::kTubeThickness);

    // Only rings have one here; a thickness from a file off the step's grid lands on it.
    e.place(PartKind::Wall);
    const int wall = e.revision();
    e.thicken(1);
    EXPECT_EQ(e.revision(), wall);
    const std::string file =
        R"({"name":"S","components":[{"type":"MazeScript"}],"children":[{"name":"R","tag":"Maze",)"
        R"("components":[{"type":"RingArc","radius":225,"thickness":27}]}]})";
    std::string why;
    auto read = editor::fromStageFile(file, &why);
    ASSERT_TRUE(read) << why;
    for (const auto& [steps, lands] : {std::pair{1, 28.0f}, {-1, 26.0f}}) {
        StageEditor imported(*read);
        imported.select(0);
        imported.thicken(steps);
        EXPECT_FLOAT_EQ(imported.selectedPart()->thickness, lands) << steps;
    }
}

TEST(StageEditorOps, UndoAndRedoWalkEveryStepAndADragIsOne) {
    StageEditor e;
    std::vector<EditorStage> seen{e.stage()};
    e.place(PartKind::Wall);
    seen.push_back(e.stage());
    e.beginDrag();
    for (float x = 0; x < 200; x += 10) e.dragTo({x, 100});
    e.endDrag();
    seen.push_back(e.stage());
    e.turn(3);
    seen.push_back(e.stage());
    e.stepSetting(Setting::Seconds, 2);
    seen.push_back(e.stage());
    e.remove();
    seen.push_back(e.stage());

    for (size_t i = seen.size() - 1; i > 0; --i) {
        ASSERT_TRUE(e.undo());
        EXPECT_EQ(e.stage(), seen[i - 1]) << "undo to step " << i - 1;
    }
    EXPECT_FALSE(e.undo());
    for (size_t i = 1; i < seen.size(); ++i) {
        ASSERT_TRUE(e.redo());
        EXPECT_EQ(e.stage(), seen[i]) << "redo to step " << i;
    }
    EXPECT_FALSE(e.redo());

    // A new change after an undo drops what could be redone; a change that changes nothing
    // is no step.
    e.undo();
    e.place(PartKind::Circle);
    EXPECT_FALSE(e.canRedo());
    const int revision = e.revision();
    e.stepSetting(Setting::Moves, -100);
    e.stepSetting(Setting::Moves, -1);
    e.beginDrag();
    e.endDrag();
    EXPECT_EQ(e.stage().get(Setting::Moves), 1.0f);
    e.undo();
    EXPECT_EQ(e.stage().get(Setting::Moves), 6.0f) << "the two presses at the bottom were one step";
    EXPECT_GT(e.revision(), revision);
}

TEST(PlayerStageFiles, AreSavedWholeUnderIdsOfOurOwnAndReadWithinABound) {
    TempFolder data;
    Log log;
    log.setEcho(false);
    PlayerStages stages(data.path(), log);
    EXPECT_TRUE(stages.ids().empty());
    const int first = stages.save(0, "one");
    const int second = stages.save(0, "two");
    EXPECT_EQ(stages.ids(), (std::vector<int>{first, second}));
    EXPECT_EQ(stages.save(first, "one again"), first);
    EXPECT_EQ(stages.text(first), "one again");
    stages.saveVerdict(second, {1, 0, -1});
    EXPECT_EQ(stages.verdict(second), (SavedVerdict{1, 0, -1}));
    stages.save(second, "changed");
    EXPECT_EQ(stages.verdict(second), SavedVerdict{}) << "a changed stage keeps no old verdict";

    // Files that are not ours are no stages; a file past the bound is not read.
    namespace fs = std::filesystem;
    for (const char* name :
         {"notes.json", "stage.json", "stage-1.json", "stage1.json.partial", "stage0.json"})
        std::ofstream(fs::path(stages.folder()) / name) << "x";
    EXPECT_EQ(stages.ids(), (std::vector<int>{first, second}));
    std::ofstream(stages.file(first), std::ios::trunc) << std::string(PlayerStages::kMaxStageBytes + 1, ' ');
    EXPECT_FALSE(stages.text(first));
    EXPECT_EQ(stages.save(0, std::string(PlayerStages::kMaxStageBytes + 1, ' ')), 0);
    EXPECT_TRUE(stages.remove(second));
    EXPECT_EQ(stages.ids(), (std::vector<int>{first}));
}

// Deleting a player's stage cannot be undone: the list asks first, naming the stage, and only
// a yes to that question deletes, and only the stage it named.
TEST(PlayerStageList, AsksBeforeDeletingAndDeletesOnlyOnYes) {
    HarnessOptions o;
    o.scenes = gameScenes();
    o.onStart = registerGameAssets;
    Harness h(o);
    h.runtime().scenes().load("Editor");
    h.frames(3);
    for (const char* command : {"Save", "Stages", "NewStage", "Save", "Stages"}) {
        h.engine().ui().click(command, nullptr);
        h.frame();
    }
    PlayerStages stages(h.dataFolder(), h.runtime().log());
    ASSERT_EQ(stages.ids(), (std::vector<int>{1, 2}));
    auto ask = [&](const char* command) {
        h.engine().ui().click(command, nullptr);
        h.frame();
    };

    ask("StageDelete:1");
    SceneObject* question = h.runtime().find("DeletePanel");  // found only while shown
    ASSERT_NE(question, nullptr);
    Text* words = question->findChild("Frame")->findChild("Question")->get<Text>();
    EXPECT_NE(words->text().find("MyStage"), std::string::npos) << words->text();
    ask("StageDeleteNo");
    EXPECT_FALSE(question->activeSelf());
    EXPECT_EQ(stages.ids(), (std::vector<int>{1, 2})) << "no deletes nothing";

    ask("StageDelete:2");
    ask("StageDeleteYes");
    EXPECT_FALSE(question->activeSelf());
    EXPECT_EQ(stages.ids(), (std::vector<int>{1}));
}

}  // namespace
}  // namespace spin::test
