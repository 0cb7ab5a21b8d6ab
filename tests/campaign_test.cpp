// The campaign as a player meets it: what the campaign is made of (six worlds of 25, one
// background each, each new thing brought in on a stage of its own, the hinted ones where the
// play scene shows their hints, no layout twice); the play scene's hints, badges and hint
// timer on the stages that bring something new, in both modes, and the room the hints leave
// the badges; the level grid holding every stage and scrolling to the one last played, up to
// both ends; and the level count the next-stage button follows.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "game/frontend/MainMenuManager.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/MazeScript.hpp"
#include "game/gameplay/RotateAntiClockwise.hpp"
#include "game/gameplay/RotateClockWise.hpp"
#include "game/persistence/DataPersistance.hpp"
#include "game/persistence/DataPersistanceCountDown.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/scenes/SceneList.hpp"
#include "game/stages/Circle.hpp"
#include "game/stages/Polygon.hpp"
#include "game/stages/RingArc.hpp"
#include "game/stages/StageLoader.hpp"
#include "game/stages/Wall.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "support/Harness.hpp"
#include "support/MenuFixture.hpp"
#include "tools/stage/StageCopies.hpp"

namespace spin::test {
namespace {

constexpr int kWorldSize = 25;

// ---- What the campaign is made of ---------------------------------------------------------

// The things a stage can bring, named as the campaign brings them in.
std::set<std::string> elementsOf(SceneObject& root, const MazeScript& m) {
    std::set<std::string> out;
    int rings = 0;
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
        if (!o.activeSelf()) return;
        for (const char* tag : {"OrangePoint", "OrangeGem", "BlackPoint", "DestroyBall"})
            if (o.tag() == tag) out.insert(tag);
        if (o.get<RingArc>()) ++rings;
        if (o.get<Wall>()) out.insert("walls");
        if (o.get<Circle>()) out.insert("posts");
        if (o.get<Polygon>()) out.insert("outlines");
        for (int i = 0; i < o.childCount(); ++i) visit(*o.child(i));
    };
    visit(root);
    if (rings >= 1) out.insert("rings");
    if (rings >= 2) out.insert("several rings");
    if (m.DoubleRotation) out.insert("rotators");
    if (!m.DoubleRotation && m.MazeRotatingSpeed != 0.0f && !m.RotateMazeClockwise)
        out.insert("anticlockwise spin");
    if (m.RotatingBallSpeed < 0.0f) out.insert("launcher turning clockwise");
    if (std::abs(m.RotatingBallSpeed) >= 80.0f) out.insert("fast launcher");
    if (m.BallShootingSpeed < 1.5f) out.insert("slow balls");
    if (m.BallShootingSpeed >= 3.5f) out.insert("fast balls");
    if (m.ShootingBallDelay >= 1.0f) out.insert("long delay");
    if (m.enableSpeedIncrement) out.insert("speed-ups");
    return out;
}

struct ShippedStage {
    std::set<std::string> elements;
    int background;
};

const std::vector<ShippedStage>& shippedStages() {
    static const std::vector<ShippedStage> stages = [] {
        std::vector<ShippedStage> out;
        HarnessOptions o;
        o.onStart = registerGameAssets;
        Harness h(std::move(o));
        for (int n = 1, count = countStages(h.runtime().assets()); n <= count; ++n) {
            const Template* t = loadStage(h.runtime(), n);
            if (!t) {
                ADD_FAILURE() << "stage " << n << " fails its checks";
                continue;
            }
            SceneObject* holder = h.create("Holder");
            holder->setActive(false);
            SceneObject* root = h.runtime().instantiate(*t, holder);
            const MazeScript& m = *root->get<MazeScript>();
            out.push_back({elementsOf(*root, m), m.StageBackgroundColor});
            h.runtime().destroy(holder);
            h.frame();
        }
        return out;
    }();
    return stages;
}

TEST(Campaign, IsSixWorldsOfTwentyFiveWithABackgroundEach) {
    const auto& stages = shippedStages();
    ASSERT_GE(stages.size(), 150u);
    for (size_t i = 0; i < stages.size(); ++i)
        EXPECT_EQ(stages[i].background, std::min<int>(static_cast<int>(i) / kWorldSize, 5))
            << "stage " << i + 1;
}

// Each stage brings at most one thing the stages before it did not have, and the hinted ones
// come where the play scene shows their hints: stage 16 (drains), 51 (orange points), 52
// (orange gems) and 101 (speed-ups).
TEST(Campaign, BringsOneNewThingAtATimeAndEachHintedOneOnItsHintsStage) {
    const auto& stages = shippedStages();
    ASSERT_GE(stages.size(), 102u);
    const std::map<int, std::string> hinted = {
        {16, "DestroyBall"}, {51, "OrangePoint"}, {52, "OrangeGem"}, {101, "speed-ups"}};
    std::set<std::string> seen = stages[0].elements;
    for (size_t i = 1; i < stages.size(); ++i) {
        const int stage = static_cast<int>(i) + 1;
        std::vector<std::string> fresh;
        for (const std::string& e : stages[i].elements)
            if (!seen.contains(e)) fresh.push_back(e);
        EXPECT_LE(fresh.size(), 1u) << "stage " << stage << " brings " << fresh.size()
                                    << " new things at once";
        if (auto it = hinted.find(stage); it != hinted.end()) {
            EXPECT_EQ(fresh, std::vector<std::string>{it->second}) << "stage " << stage;
        }
        for (const auto& [at, element] : hinted) {
            if (stage >= at) continue;
            EXPECT_FALSE(stages[i].elements.contains(element)) << element << " on stage " << stage;
        }
        seen.insert(stages[i].elements.begin(), stages[i].elements.end());
    }
}

// The near-copy check that spinshot-stage copies runs, over the shipped stages: no layout
// comes twice, turned or mirrored.
TEST(Campaign, NoTwoStagesShareALayout) {
    HarnessOptions o;
    o.onStart = registerGameAssets;
    Harness h(std::move(o));
    std::vector<copies::Shape> shapes;
    for (int n = 1, count = countStages(h.runtime().assets()); n <= count; ++n) {
        const Template* t = loadStage(h.runtime(), n);
        ASSERT_NE(t, nullptr) << "stage " << n << " fails its checks";
        shapes.push_back(copies::shapeOf(h.runtime(), *t, "stage " + std::to_string(n)));
    }
    ASSERT_GE(shapes.size(), 150u);
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t j = i + 1; j < shapes.size(); ++j)
            EXPECT_LT(copies::compare(shapes[i], shapes[j]).overall(), copies::kNearCopy)
                << shapes[i].name << " and " << shapes[j].name << " share a layout";
}

// ---- Hints, badges and the hint timer on the stages that bring something new -------------

class CampaignPlay : public ::testing::Test {
protected:
    CampaignPlay() : h(options()) {}

    static HarnessOptions options() {
        HarnessOptions o;
        o.scenes = gameScenes();
        o.onStart = registerGameAssets;
        return o;
    }

    Controller& play(int stage, bool normalMode) {
        // This run's first play scene has come and gone: no second load behind the splash.
        MainMenuManager::DestroySplash = true;
        Preferences& prefs = h.runtime().prefs();
        prefs.writeInt(keys::kTutorial, 0);
        prefs.writeInt(keys::kCurrentLevel, stage);
        prefs.writeInt(keys::kNormalMode, normalMode ? 1 : 0);
        h.runtime().scenes().load("GamePlay");
        h.frames(2);
        Controller* c = Controller::instance.get();
        EXPECT_TRUE(c && c->stageLoaded()) << "stage " << stage << " did not load";
        return *c;
    }

    static bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

    // What shows, in a fixed order: the hints by their stage, the double badge and its "new"
    // tag, the speed badge and its own.
    static std::string showing(const Controller& c) {
        std::string out;
        auto note = [&out](bool on, const char* word) {
            if (on) out += (out.empty() ? "" : " ") + std::string(word);
        };
        note(shown(c.stage16NormalModeInstText), "16");
        note(shown(c.stage51NormalModeInstText), "51");
        note(shown(c.stage52NormalModeInsText), "52");
        note(shown(c.stage101InstructionsText), "101");
        note(shown(c.stageSpecialityDoubleButton), "double");
        note(shown(c.stageSpecialityDoubleButton) &&
                 shown(Ref<SceneObject>(c.stageSpecialityDoubleButton->child(1))),
             "new");
        note(shown(c.stageSpecialitySpeedButton), "speed");
        note(shown(c.stageSpecialitySpeedButton) &&
                 shown(Ref<SceneObject>(c.stageSpecialitySpeedButton->child(1))),
             "new");
        return out;
    }

    Harness h;
};

TEST_F(CampaignPlay, TheStagesThatBringSomethingShowTheirHintsAndBadges) {
    struct Case {
        int stage;
        bool normalMode;
        const char* first;  // on the first frame
        const char* later;  // seven seconds on: the hint timer has hidden the speed-up hint
    } cases[] = {
        // Drains, then orange points (the first orange stage shows its hint, no badge yet),
        // orange gems (the badge with its "new" tag), then the badge on every stage with
        // orange points; speed-ups with their hint, which times out, and their badge, "new"
        // there only.
        {16, true, "16", "16"},
        {51, true, "51", "51"},
        {52, true, "52 double new", "52 double new"},
        {53, true, "double", "double"},
        {101, true, "101 speed new", "speed new"},
        {102, true, "speed", "speed"},
        // Time mode shows no hints, and the badges from the stage that brings each thing.
        {16, false, "", ""},
        {51, false, "double", "double"},
        {52, false, "", ""},
        {53, false, "double", "double"},
        {101, false, "speed", "speed"},
        {102, false, "speed", "speed"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("stage " + std::to_string(k.stage) + (k.normalMode ? " normal" : " time"));
        Controller& c = play(k.stage, k.normalMode);
        EXPECT_EQ(showing(c), k.first);
        h.run(7.0);
        EXPECT_EQ(showing(c), k.later);
    }
}

TEST_F(CampaignPlay, ABadgeShowsItsHintAgainForSixSeconds) {
    struct Case {
        int stage;
        const char* command;
        const char* shown;
    } cases[] = {{53, "DoubleBtn", "51 double"}, {102, "SpeedBtn", "101 speed"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.command);
        Controller& c = play(k.stage, true);
        c.OnButtonClick(k.command);
        h.frame();
        EXPECT_EQ(showing(c), k.shown);
        h.run(5.5);
        EXPECT_EQ(showing(c), k.shown) << "still up before six seconds";
        h.run(1.0);
        EXPECT_EQ(showing(c), std::string(k.shown).substr(std::string(k.shown).find(' ') + 1));
    }
}

// A hint and a badge up together (stage 52's, or a badge tapped on a later stage) must not
// cover each other's words, nor may a badge's tag be cut by the screen's edge, on a tall
// phone as on the common shape.
TEST_F(CampaignPlay, AHintLeavesTheBadgesAndTheirCaptionsClear) {
    auto worldRect = [](SceneObject& o) {
        const Rect& r = o.get<RectTransform>()->rect();
        const Vec2 lo = o.worldMatrix().apply({r.x, r.y}), hi = o.worldMatrix().apply({r.x + r.w, r.y + r.h});
        return Rect{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
    };
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    struct Case {
        int stage;
        const char* tap;  // a badge tapped first, or nothing
    } cases[] = {{52, nullptr}, {53, "DoubleBtn"}, {101, nullptr}, {104, "DoubleBtn"}, {104, "SpeedBtn"}};
    for (const auto& [w, hgt] : {std::pair{540, 960}, std::pair{390, 844}}) {
        h.engine().setOutputSize(w, hgt);
        for (const Case& k : cases) {
            SCOPED_TRACE("stage " + std::to_string(k.stage) + (k.tap ? std::string(", ") + k.tap : "") +
                         " at " + std::to_string(w) + "x" + std::to_string(hgt));
            Controller& c = play(k.stage, true);
            if (k.tap) c.OnButtonClick(k.tap);
            h.frames(2);
            std::vector<SceneObject*> hints, badgeParts;
            for (const Ref<SceneObject>& o :
                 {c.stage51NormalModeInstText, c.stage52NormalModeInsText, c.stage101InstructionsText})
                if (shown(o)) hints.push_back(o->child(0));  // the bubble's picture
            for (const Ref<SceneObject>& b : {c.stageSpecialityDoubleButton, c.stageSpecialitySpeedButton}) {
                if (!shown(b)) continue;
                badgeParts.push_back(b.get());
                for (int i = 0; i < b->childCount(); ++i)
                    if (b->child(i)->activeSelf() && b->child(i)->get<RectTransform>())
                        badgeParts.push_back(b->child(i));
            }
            ASSERT_EQ(hints.size(), 1u) << showing(c);
            ASSERT_FALSE(badgeParts.empty()) << showing(c);
            SceneObject* canvas = badgeParts[0];
            for (SceneObject* up = canvas->parent(); up; up = up->parent())
                if (up->get<RectTransform>()) canvas = up;
            const Rect screen = worldRect(*canvas);
            for (SceneObject* part : badgeParts) {
                const Rect r = worldRect(*part);
                EXPECT_FALSE(overlap(worldRect(*hints[0]), r))
                    << part->name() << " of a badge under the hint";
                // The caption's box is wider than its centred word; the tag's pill fills its box.
                if (part->name() != "Caption") {
                    EXPECT_TRUE(r.x >= screen.x + 4 && r.x + r.w <= screen.x + screen.w - 4)
                        << part->name() << " of a badge touches the screen's edge";
                }
            }
        }
    }
}

// ---- The level grid with every stage --------------------------------------------------------

Button* levelButton(MainMenuManager& m, int level) {
    SceneObject* b = m.Levels->child(0)->child(level - 1);
    return b ? b->get<Button>() : nullptr;
}

// Where level `level`'s button sits in the grid's view, in the view's own space.
Vec2 inView(MainMenuManager& m, int level) {
    return m.levelScroll->object().worldMatrix().inverse().apply(levelButton(m, level)->object().position());
}

bool visible(MainMenuManager& m, int level) {
    const Rect viewport = m.levelScroll->object().get<RectTransform>()->rect();
    const float y = inView(m, level).y;
    return y >= viewport.y + 100 && y <= viewport.y + viewport.h - 100;
}

TEST(CampaignGrid, HoldsEveryStageInBothModesAndOpensAtTheLastOnePlayed) {
    struct Case {
        const char* name;
        int currentLevel;
        int shown;
        float position;  // of the scroll: 1 the top, 0 the bottom, -1 anywhere between
    } cases[] = {
        {"never played", 0, 1, 1.0f}, {"the first", 1, 1, 1.0f},         {"a middle one", 97, 97, -1.0f},
        {"the last", 150, 150, 0.0f}, {"past the last", 400, 150, 0.0f},
    };
    for (const char* command : {"Play", "CountDownMode"}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(command) + ", " + k.name);
            MenuFixture f(MenuFixture::kShippedStages);
            f.prefs().writeText(keys::kFirstTimeEnterToGameD, "No");
            f.prefs().writeInt(keys::kUnlockCountDownMode, 1);
            f.prefs().writeInt(keys::kCurrentLevel, k.currentLevel);
            f.prefs().writeInt(keys::kLevels, 149);
            f.prefs().writeInt(keys::kCountDownLevels, 149);
            MainMenuManager& m = f.openMenu();
            ASSERT_EQ(m.levelCount(), 150);
            EXPECT_EQ(m.Levels->child(0)->childCount(), 150);
            m.OnButtonClick(command);
            f.h().frames(3);  // the snap waits a frame, then the layout settles
            EXPECT_TRUE(visible(m, k.shown)) << "level " << k.shown << " at " << inView(m, k.shown).y;
            if (k.position >= 0.0f)
                EXPECT_NEAR(m.levelScroll->verticalNormalizedPosition(), k.position, 0.001f);
            else
                EXPECT_NEAR(inView(m, k.shown).y, 0.0f, 1.0f) << "a middle row is centred";
            EXPECT_TRUE(levelButton(m, 150)->interactable);
        }
    }
}

TEST(CampaignGrid, ScrollsFromEndToEndAndEachStepMovesIt) {
    MenuFixture f(MenuFixture::kShippedStages);
    f.prefs().writeText(keys::kFirstTimeEnterToGameD, "No");
    MainMenuManager& m = f.openMenu();
    m.OnButtonClick("Play");
    f.h().run(0.5);
    ScrollView& view = *m.levelScroll;
    ASSERT_FLOAT_EQ(view.verticalNormalizedPosition(), 1.0f);
    // The wheel moves the grid on every frame, a little each time, down to the end and no
    // further.
    float last = view.verticalNormalizedPosition();
    int frames = 0;
    for (; frames < 2000 && view.verticalNormalizedPosition() > 0.0f; ++frames) {
        InputEvent wheel;
        wheel.kind = InputEvent::Kind::Wheel;
        wheel.position = view.object().position();
        wheel.wheel = 40.0f;
        f.h().frame({wheel});
        const float now = view.verticalNormalizedPosition();
        EXPECT_LT(now, last + 1e-6f);
        EXPECT_LT(last - now, 0.02f) << "a wheel step jumps by more than a fiftieth of the grid";
        last = now;
    }
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 0.0f) << "the wheel reaches the end";
    EXPECT_GT(frames, 50) << "150 stages are more than a few wheel steps";
    EXPECT_TRUE(visible(m, 150));
}

// ---- The level count ------------------------------------------------------------------------

TEST(CampaignCount, TheMenuCountsEveryStageAndTheLastHasNoNextStage) {
    for (int stage : {149, 150}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        MenuFixture f(MenuFixture::kShippedStages);
        f.prefs().writeText(keys::kFirstTimeEnterToGameD, "No");
        f.prefs().writeInt(keys::kLevels, 149);
        MainMenuManager& m = f.openMenu();
        EXPECT_EQ(DataPersistance::instance->MaxLevels, 150);
        EXPECT_EQ(DataPersistanceCountDown::instance->MaxLevels, 150);
        m.OnButtonClick("Play");
        f.h().frames(3);
        m.OnLevelClick(stage);
        f.h().frames(3);
        Controller* c = Controller::instance.get();
        ASSERT_TRUE(c && c->stageNum == stage);
        c->LevelCompleted();
        EXPECT_EQ(MenuFixture::shown(c->NextStageBtn), stage < 150);
    }
}

// ---- The campaign's table ------------------------------------------------------------------

// docs/stages.md is written by spinshot-stage docs; a stage whose budgets changed since asks
// for it to be written again.
TEST(CampaignDocs, TheTableShowsEveryStageWithItsBudgets) {
    std::ifstream in(std::string(SPIN_SOURCE_DIR) + "/docs/stages.md");
    ASSERT_TRUE(in) << "docs/stages.md is missing: build/tools/spinshot-stage docs all --out docs";
    std::map<int, std::pair<int, int>> rows;  // stage: balls, seconds
    static const std::regex row(R"(^\| ([0-9]+)[^|]*\|[^|]*\| ([0-9]+) \| ([0-9]+) \|)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row)) rows[std::stoi(m[1])] = {std::stoi(m[2]), std::stoi(m[3])};
    }
    HarnessOptions o;
    o.onStart = registerGameAssets;
    Harness h(std::move(o));
    const int count = countStages(h.runtime().assets());
    EXPECT_EQ(static_cast<int>(rows.size()), count);
    for (int n = 1; n <= count; ++n) {
        const Template* t = loadStage(h.runtime(), n);
        ASSERT_NE(t, nullptr);
        SceneObject* holder = h.create("Holder");
        holder->setActive(false);
        const MazeScript& m = *h.runtime().instantiate(*t, holder)->get<MazeScript>();
        EXPECT_EQ(rows[n], std::make_pair(m.TotalNumberOfMoves, m.TotalTimeInSeconds))
            << "stage " << n
            << "'s budgets differ from docs/stages.md: build/tools/spinshot-stage docs all --out docs";
        h.runtime().destroy(holder);
        h.frame();
    }
}

}  // namespace
}  // namespace spin::test
