// The authored play scene: every scene reference the controller
// needs is set, the child positions its rules address hold, panels open with their
// animation and close, and the keyboard and focus shortcuts do what the buttons do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UiSystem.hpp"
#include "game/gameplay/AutoDestroy.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/ShootBall.hpp"
#include "game/localisation/TextTranslator.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/scenes/SceneList.hpp"
#include "game/scenes/play/PlayParts.hpp"
#include "game/stages/StageGeometry.hpp"
#include "game/stages/StageLoader.hpp"
#include "platform/Animator.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "support/Harness.hpp"
#include "support/UiHelpers.hpp"

namespace spin::test {
namespace {

// The tests run on the game's own scene list and asset registration, with the play fixture's
// directory laid over the assets. Figures asserted further down, such as six moves on stage 1 and
// a speed-up row for 3, come from those fixture stages, so changing a fixture stage can break
// tests here.
HarnessOptions gameOptions() {
    HarnessOptions o;
    o.scenes = gameScenes();
    o.onStart = registerGameAssets;
    o.assetOverlays = {std::string(SPIN_SOURCE_DIR) + "/tests/fixtures/play"};
    return o;
}

InputEvent focusLost() {
    InputEvent e;
    e.kind = InputEvent::Kind::FocusLost;
    return e;
}

// GoogleTest builds a new fixture object for each test, so each test gets its own harness.
// Repeated calls to play() within one test share that harness and its preferences.
class PlayScene : public ::testing::Test {
protected:
    PlayScene() : h(gameOptions()) {}

    // Opens the fixture's stage 1 as the level grid would (or as the tutorial).
    Controller& play(bool normalMode = true, bool tutorial = false, int stage = 1) {
        // The preferences go in before the load, so the scene starts under them. Gems, passed
        // levels and bought retries are not written here: a test that needs them at scene start
        // has to write them before it calls play().
        Preferences& prefs = h.runtime().prefs();
        prefs.writeInt(keys::kTutorial, tutorial ? 1 : 0);
        prefs.writeInt(keys::kCurrentLevel, stage);
        prefs.writeInt(keys::kNormalMode, normalMode ? 1 : 0);
        prefs.writeInt(keys::kSound, 1);
        prefs.writeInt(keys::kInvincibility, 1);
        h.runtime().scenes().load("GamePlay");
        h.frames(2);
        // The controller is looked up again after each load. A test that calls play() in a loop
        // must use the reference from the latest call, since the load brings in a new scene.
        Controller* c = Controller::instance.get();
        EXPECT_NE(c, nullptr);
        EXPECT_TRUE(c && c->stageLoaded()) << "the fixture stage did not load";
        return *c;
    }

    // Counts only direct children of the stage parent that carry a ShootBall, so the stage's other
    // pieces don't matter. A ball already marked for destruction is left out even while it is
    // still in the list.
    int ballsInFlight(const Controller& c) const {
        int n = 0;
        for (auto& child : c.StageParent->children())
            if (child->alive() && !child->destroyPending() && child->get<ShootBall>()) ++n;
        return n;
    }

    // An active object under an inactive parent counts as hidden, and so does a reference that is
    // not set.
    static bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

    // The face of every button that costs gems, with its price: the shop's offers and the
    // failed panel's retry offers.
    struct Priced {
        std::string name;
        Image* face;
        int price;
    };
    // The order is fixed: invincibility, skip and retry in the shop, then the two retry offers.
    // Tests that turn the faces into strings such as "ggccc" rely on it, so a new priced button
    // changes those strings.
    static std::vector<Priced> pricedButtons(Controller& c) {
        std::vector<Priced> out;
        // Child 1 of the shop panel is the card that holds the offer rows; a row is found by name
        // and its face is the image on its "Buy" child.
        SceneObject* shop = c.ShopPanel->child(1);
        // The first element is spelled as std::pair so that the list's type can be deduced; the
        // other braces then convert to it.
        for (auto [row, price] : {std::pair{"Invincibility", Controller::kInvincibilityPrice},
                                  {"Skip", Controller::kSkipPrice},
                                  {"Retry", Controller::kRetryPrice}})
            out.push_back(
                {std::string("shop ") + row, shop->findChild(row)->findChild("Buy")->get<Image>(), price});
        // Children 0 and 1 of the retry section are the offers. Child 2 is a text and has no
        // price.
        for (int i = 0; i < 2; ++i)
            out.push_back({"retry offer " + std::to_string(i), c.retrySection->child(i)->get<Image>(),
                           Controller::kRetryPrice});
        return out;
    }
    Sprite grey() { return h.runtime().assets().sprite("ButtonGray"); }

    Harness h;
};

// Reduces a reference of whatever type to its name and whether it is set, so one loop can check
// them all and name the missing ones.
struct NamedRef {
    const char* name;
    bool set;
};
// Expects a local controller named c at the place of use. The field's own spelling becomes the
// name in the failure message.
#define REF(field) \
    NamedRef { #field, static_cast < bool>(c.field) }
// For a list, set means no more than not empty; the elements are checked one by one after the
// table.
#define LIST(field) \
    NamedRef { #field, !c.field.empty() }

TEST_F(PlayScene, EverySceneReferenceOfTheControllerIsSet) {
    Controller& c = play();
    const NamedRef refs[] = {REF(point),
                             REF(StageParent),
                             REF(Background),
                             LIST(Backgrounds),
                             REF(Ball),
                             REF(TotalTimeParent),
                             REF(TotalTimeBallSprite),
                             REF(timeParticleSpawnerParent),
                             REF(ballRemovedEffectParticle),
                             REF(clockEffectParticle),
                             REF(SpeedIncrementIndicator),
                             REF(speedIncrementGraySets),
                             REF(speedIncrementBlueSetsFor2),
                             REF(speedIncrementBlueSetsFor3),
                             REF(speedIncrementBlueSetsFor4),
                             REF(invincibilityParent),
                             REF(invincibilityTemplate),
                             REF(InvincibilityTimeSprite),
                             REF(InvincTimeNoSprite),
                             REF(InvincibilityBallSprite),
                             REF(InvincNoBallSprite),
                             REF(InvincibilityBtn),
                             REF(invincibilityText),
                             REF(unlimitedTimeText),
                             REF(unlimitedShotsText),
                             REF(movesParent),
                             REF(ballSpriteTemplate),
                             REF(blinkingOrangeGemTemplate),
                             REF(blinkingOrangePointTemplate),
                             REF(OrangeGem),
                             REF(OrangeGlowGem),
                             REF(OrangePoint),
                             REF(orangeGlowPoint),
                             REF(circleParticleEffect),
                             REF(circleEffectParent),
                             REF(ballBreakEffect),
                             REF(yellowGlow),
                             REF(starsParent),
                             LIST(gemsText),
                             REF(LevelCompletePanel),
                             REF(LevelFailedPanel),
                             REF(PausePanel),
                             REF(ShopPanel),
                             REF(GamePlayBtns),
                             REF(starsReqPanel),
                             REF(overlay),
                             REF(GemsObject),
                             REF(Instructions),
                             REF(Splash),
                             REF(PauseButton),
                             REF(HomeButton),
                             REF(rewardedVideoADBtn),
                             REF(LevelNumText),
                             REF(levelText),
                             REF(tutorialText),
                             LIST(SoundOff),
                             LIST(SoundOn),
                             REF(GemReqTxt),
                             REF(GreenPointReqTxt),
                             REF(greenBarReq),
                             REF(yellowGemReq),
                             REF(NextStageBtn),
                             REF(sprGreenBar),
                             REF(sprOrangeBar),
                             REF(sprGreenOrangeBar),
                             REF(sprYellowGem),
                             REF(sprOrangeGem),
                             REF(sprYellowOrangeGem),
                             REF(pauseCurrentStageText),
                             REF(gameOverCurrentStageText),
                             REF(lvlCompleteCurrentStageText),
                             LIST(currentCoinTexts),
                             REF(retrySection),
                             REF(stage1TimeModeInstText),
                             REF(stage16NormalModeInstText),
                             REF(stage51NormalModeInstText),
                             REF(stage52NormalModeInsText),
                             REF(stage101InstructionsText),
                             REF(stageSpecialityDoubleButton),
                             REF(stageSpecialitySpeedButton),
                             REF(tutorialPanelParent),
                             REF(tutorialOverlay),
                             REF(tutorialDummyHeaderTxt),
                             REF(tutorialDummyRequirement),
                             REF(tutorialDummyShopButton),
                             REF(tutorialDummyAbilityButton),
                             REF(tutorialDummyRequirementTxt),
                             REF(tutorialDummyShopTxt),
                             REF(tutorialDummyAbilityTxt),
                             REF(tutorialOkayButton)};
    // A non-fatal check, so a single run reports every missing reference and not just the first.
    for (const NamedRef& r : refs) EXPECT_TRUE(r.set) << r.name << " is not set";

    EXPECT_EQ(c.Backgrounds.size(), 6u);
    for (const Sprite& s : c.Backgrounds) EXPECT_TRUE(s);
    // Fatal on purpose: the loop below indexes both lists by the length of SoundOn, so unequal
    // lengths would read past the end of SoundOff.
    ASSERT_EQ(c.SoundOn.size(), c.SoundOff.size());
    for (size_t i = 0; i < c.SoundOn.size(); ++i) EXPECT_TRUE(c.SoundOn[i] && c.SoundOff[i]);
    for (auto& t : c.gemsText) EXPECT_TRUE(t);
    for (auto& t : c.currentCoinTexts) EXPECT_TRUE(t);
    // Indices start at 0 and the sprite names at 1, so index 2 is "Background3".
    EXPECT_EQ(h.engine().assets().spriteInfo(c.Backgrounds[2])->name, "Background3")
        << "the stage's background";
}
#undef REF
#undef LIST

// The child indices are part of the scene's contract. Inserting or reordering children in the
// authored scene shifts them, and this test is meant to notice.
TEST_F(PlayScene, TheChildrenTheRulesAddressAreWhereTheyLookForThem) {
    Controller& c = play();
    // The stage sits on the centre point; the launcher orbits it at 470, nozzle inwards.
    EXPECT_EQ(c.StageParent->position(), c.point->position());
    // The controller sits on the launcher itself, so its own object is the one whose distance from
    // the centre is measured.
    SceneObject& launcher = c.object();
    EXPECT_NEAR((launcher.position() - c.point->position()).length(), 470.0f, 0.5f);
    // Climbs to the topmost ancestor, because the animator with the shake state is expected on the
    // root and not on the launcher.
    SceneObject* top = &launcher;
    while (top->parent()) top = top->parent();
    ASSERT_NE(top->get<Animator>(), nullptr);
    EXPECT_TRUE(top->get<Animator>()->hasState("CameraFakeShakeEffect"));

    // Completion: result box 2, whose child 0 can be moved freely and child 1 is the title.
    SceneObject* completeBox = c.LevelCompletePanel->child(2);
    ASSERT_NE(completeBox, nullptr);
    EXPECT_NE(completeBox->get<RectTransform>(), nullptr);
    EXPECT_EQ(completeBox->child(0)->get<RectTransform>(), nullptr)
        << "a layout would undo the tutorial's move";
    EXPECT_NE(completeBox->child(1)->get<Text>(), nullptr);
    EXPECT_NE(c.LevelCompletePanel->get<Group>(), nullptr) << "the star requirements fade it";
    EXPECT_EQ(c.starsParent->childCount(), 3);

    // Failed: result box 1 with its title at 0 and something to hide at 1 and 10.
    SceneObject* failedBox = c.LevelFailedPanel->child(1);
    ASSERT_NE(failedBox, nullptr);
    EXPECT_NE(failedBox->child(0)->get<Text>(), nullptr);
    // A child at index 10 means the box has at least eleven children.
    EXPECT_NE(failedBox->child(10), nullptr);
    // Two offers at 0 and 1 and the text at 2, the same layout pricedButtons() counts on.
    ASSERT_EQ(c.retrySection->childCount(), 3);
    EXPECT_NE(c.retrySection->child(2)->get<Text>(), nullptr);

    // The speed-up rows and lit sets for 2, 3 and 4; the stage has 3, so that row shows.
    ASSERT_EQ(c.speedIncrementGraySets->childCount(), 3);
    // Row i stands for a speed-up count of i + 2: row 0 has 2 marks, row 1 has 3 and row 2 has 4.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.speedIncrementGraySets->child(i)->childCount(), i + 2);
    EXPECT_EQ(c.speedIncrementBlueSetsFor2->childCount(), 2);
    EXPECT_EQ(c.speedIncrementBlueSetsFor3->childCount(), 3);
    EXPECT_EQ(c.speedIncrementBlueSetsFor4->childCount(), 4);
    EXPECT_TRUE(shown(c.SpeedIncrementIndicator));
    // Index 1 is the row for 3, by the same offset of two.
    EXPECT_TRUE(c.speedIncrementGraySets->child(1)->activeSelf());

    // The clock has segments, and its display is their parent; the speciality badge has a
    // child 1 to hide.
    EXPECT_GT(c.TotalTimeParent->childCount(), 0);
    EXPECT_NE(c.stageSpecialityDoubleButton->child(1), nullptr);

    // Normal mode placed one icon a move, in the row.
    EXPECT_EQ(c.movesParent->childCount(), 6);
}

// Instantiates each template the way the game would and inspects the copy, so what is tested is
// the finished object and not the scene's description of it.
TEST_F(PlayScene, TheBallAndTheEffectsAreMadeAsTheRulesNeedThem) {
    Controller& c = play();
    SceneObject* ball = h.runtime().instantiate(c.Ball);
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(ball->get<Body>(), nullptr);
    EXPECT_EQ(ball->get<Body>()->type(), BodyType::Dynamic);
    EXPECT_TRUE(ball->get<Body>()->bullet());
    const CircleCollider* collider = ball->get<CircleCollider>();
    ASSERT_NE(collider, nullptr);
    // A collider's mask lists the categories it meets. With its own category absent from its mask,
    // two balls never match each other.
    EXPECT_EQ(collider->mask() & collider->category(), 0) << "balls pass through each other";
    // A default-constructed collider supplies the default category, so the test needs no
    // hard-coded bit for the stage.
    EXPECT_NE(collider->mask() & CircleCollider().category(), 0) << "and meet the stage";
    EXPECT_NE(ball->get<ShootBall>(), nullptr);
    ASSERT_NE(ball->get<Image>(), nullptr);
    EXPECT_EQ(h.engine().assets().spriteInfo(ball->get<Image>()->sprite)->name, "Ball");
    h.runtime().destroy(ball);

    // One row for each effect template. The last field says whether a copy is expected to carry an
    // AutoDestroy.
    struct Effect {
        const char* name;
        const Template* tmpl;
        bool removesItself;
    };
    const Effect effects[] = {{"circleParticleEffect", &c.circleParticleEffect, true},
                              {"ballBreakEffect", &c.ballBreakEffect, true},
                              {"yellowGlow", &c.yellowGlow, true},
                              {"ballRemovedEffectParticle", &c.ballRemovedEffectParticle, true},
                              {"clockEffectParticle", &c.clockEffectParticle, false},
                              {"invincibilityTemplate", &c.invincibilityTemplate, false},
                              {"blinkingOrangeGemTemplate", &c.blinkingOrangeGemTemplate, false},
                              {"blinkingOrangePointTemplate", &c.blinkingOrangePointTemplate, false}};
    for (const Effect& e : effects) {
        SceneObject* copy = h.runtime().instantiate(*e.tmpl);
        ASSERT_NE(copy, nullptr) << e.name;
        std::vector<Collider*> colliders;
        // Colliders are gathered from the whole copy, since one on a nested part would touch balls
        // just as well as one on the root.
        copy->getAllInChildren(colliders, true);
        EXPECT_TRUE(colliders.empty()) << e.name << " must touch nothing";
        // Compared for equality, so it fails both when a one-shot effect lacks its AutoDestroy and
        // when a lasting one has gained it.
        EXPECT_EQ(copy->get<AutoDestroy>() != nullptr, e.removesItself) << e.name;
        h.runtime().destroy(copy);
    }
    // The rising burst is moved by its body's velocity.
    SceneObject* burst = h.runtime().instantiate(c.circleParticleEffect);
    EXPECT_NE(burst->get<Body>(), nullptr);
    h.runtime().destroy(burst);
    h.frame();
}

struct PanelCase {
    const char* name;
    const char* open;
    const char* close;
    // A pointer to member, because the cases are listed before any controller exists. The test
    // applies it to the controller that play() returns.
    Ref<SceneObject> Controller::*panel;
};

// PlayScene brings the test base class and the scene; the parameter interface only adds
// GetParam().
class PanelAnimations : public PlayScene, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelAnimations, OpenWithAFadeAndAPopAndClose) {
    Controller& c = play();
    const PanelCase& p = GetParam();
    // The member access p.panel binds tighter than the pointer-to-member operator, so this reads
    // the field of c that p.panel points to.
    SceneObject* panel = (c.*p.panel).get();
    c.OnButtonClick(p.open);
    ASSERT_TRUE(panel->activeInHierarchy());
    const Group* group = panel->get<Group>();
    ASSERT_NE(group, nullptr);
    // Read right after the click, before a frame has run, so it sees the start of the fade. A
    // panel shown at full alpha at once would fail here.
    EXPECT_LT(group->alpha, 0.5f) << "a panel comes in, it does not cut in";
    // The game stands still behind these panels: the animation follows real time.
    h.run(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // Only children with an animator pop in, so only those have to have settled at full scale.
    for (auto& child : panel->children()) {
        if (child->get<Animator>()) {
            EXPECT_NEAR(child->localScale().x, 1.0f, 1e-4f) << child->name();
        }
    }
    EXPECT_FALSE(shown(c.GamePlayBtns));

    c.OnButtonClick(p.close);
    h.frame();
    EXPECT_FALSE(panel->activeInHierarchy());
    EXPECT_TRUE(shown(c.GamePlayBtns));
    // Opening stops the game clock, so closing has to set it running again; a scale left at 0
    // would freeze the level behind a closed panel.
    EXPECT_FLOAT_EQ(h.runtime().time().timeScale(), 1.0f);
}

// The generated name becomes the test's suffix, as in
// Panels/PanelAnimations.OpenWithAFadeAndAPopAndClose/Shop. GoogleTest needs these names to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Panels, PanelAnimations,
                         ::testing::Values(PanelCase{"Pause", "Pause", "Resume", &Controller::PausePanel},
                                           PanelCase{"Shop", "Shop", "BackShop", &Controller::ShopPanel}),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls LevelCompleted() directly rather than playing the stage through, so the test depends on
// the panels and not on how shots land.
TEST_F(PlayScene, ResultPanelsComeInAndTheStarRequirementsSwapWithTheCompletion) {
    Controller& c = play();
    c.LevelCompleted();
    const Group* complete = c.LevelCompletePanel->get<Group>();
    EXPECT_LT(complete->alpha, 0.5f);
    // Long enough for both the panel's fade and the first star's pop to finish.
    h.run(1.2);
    EXPECT_FLOAT_EQ(complete->alpha, 1.0f);
    EXPECT_NEAR(c.starsParent->child(0)->localScale().x, 1.0f, 1e-4f) << "the first star has popped in";

    c.OnButtonClick("StarReq");
    h.run(0.7);
    EXPECT_TRUE(shown(c.overlay));
    EXPECT_TRUE(shown(c.starsReqPanel));
    // The completion panel is faded out rather than judged by its active state: its group's alpha
    // drops to 0 while the requirements show and returns to 1 when they close.
    EXPECT_FLOAT_EQ(complete->alpha, 0.0f);
    c.OnButtonClick("StarReqBack");
    h.run(0.7);
    EXPECT_FALSE(shown(c.starsReqPanel));
    EXPECT_FALSE(shown(c.overlay));
    EXPECT_FLOAT_EQ(complete->alpha, 1.0f);
}

TEST_F(PlayScene, ATapAnywhereButOnAButtonFires) {
    Controller& c = play();
    h.run(0.5);  // past the shot delay
    // Positions are read straight from the scene below, so the layout is brought up to date first;
    // a stale position could put the tap somewhere else.
    h.engine().updateLayoutNow();
    const Vec2 goals = c.GreenPointReqTxt->object().position();
    // Press and release come in separate frames at the same point, as a real tap would.
    h.frame({down(goals)});
    h.frame({up(goals)});
    EXPECT_EQ(ballsInFlight(c), 1) << "the goal display is no button";

    h.run(0.5);
    const Vec2 pause = c.PauseButton->object().position();
    h.frame({down(pause)});
    h.frame({up(pause)});
    // Still 1 means two things: the first ball is still in flight, and the tap on the button
    // opened the panel without also firing.
    EXPECT_EQ(ballsInFlight(c), 1);
    EXPECT_TRUE(shown(c.PausePanel));
}

// Follows one level through several states in a row, so each step depends on the one before having
// left the right panel and time scale.
TEST_F(PlayScene, SpaceFiresEscapeTogglesThePauseAndBacksOutOfPanels) {
    Controller& c = play();
    h.run(0.5);
    h.frame({key(Key::Space)});
    EXPECT_EQ(ballsInFlight(c), 1);
    // The fixture stage starts with six moves, and one shot takes one.
    EXPECT_EQ(c.moves, 5);

    h.frame({key(Key::Escape)});
    EXPECT_TRUE(shown(c.PausePanel));
    EXPECT_FLOAT_EQ(h.runtime().time().timeScale(), 0.0f);
    h.run(0.5);
    h.frame({key(Key::Space)});
    EXPECT_EQ(c.moves, 5) << "nothing fires behind the pause panel";
    h.frame({key(Key::Escape)});
    EXPECT_FALSE(shown(c.PausePanel));
    EXPECT_FLOAT_EQ(h.runtime().time().timeScale(), 1.0f);

    c.OnButtonClick("Shop");
    // The same key opens the pause panel during play, so one press must close the shop and stop
    // there, without opening the pause behind it.
    h.frame({key(Key::Escape)});
    EXPECT_FALSE(shown(c.ShopPanel)) << "Escape backs out of the shop";
    EXPECT_FALSE(shown(c.PausePanel));
    EXPECT_FLOAT_EQ(h.runtime().time().timeScale(), 1.0f);

    c.LevelFailed();
    h.frame({key(Key::Escape)});
    EXPECT_FALSE(shown(c.PausePanel)) << "a decided level has nothing to pause";
}

// What is done to the level before focus is lost, and whether the pause panel should be showing
// afterwards.
struct FocusCase {
    const char* name;
    bool tutorial;
    // A plain function pointer, so the cases can pass only lambdas without captures; null means
    // the level is left as play() made it.
    void (*before)(Controller&);
    bool pauses;
};

class FocusLoss : public PlayScene, public ::testing::WithParamInterface<FocusCase> {};

// Losing focus must not interrupt the shop, a finished level or the tutorial, and must not toggle
// an already open pause panel shut.
TEST_P(FocusLoss, PausesOnlyALevelInPlay) {
    Controller& c = play(true, GetParam().tutorial);
    if (GetParam().before) GetParam().before(c);
    h.frame();
    h.frame({focusLost()});
    EXPECT_EQ(shown(c.PausePanel), GetParam().pauses);
    // Time stands still under the pause panel or the shop. In the case InTheShop no pause is
    // expected, yet the scale is 0 because the shop itself stopped the clock; in InTheTutorial
    // neither holds and it must not be 0.
    EXPECT_EQ(h.runtime().time().timeScale() == 0.0f, GetParam().pauses || shown(c.ShopPanel));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FocusLoss,
    ::testing::Values(FocusCase{"InPlay", false, nullptr, true},
                      FocusCase{"AlreadyPaused", false, [](Controller& c) { c.OnButtonClick("Pause"); },
                                true},
                      FocusCase{"InTheShop", false, [](Controller& c) { c.OnButtonClick("Shop"); }, false},
                      FocusCase{"AfterTheLevel", false, [](Controller& c) { c.LevelCompleted(); }, false},
                      FocusCase{"InTheTutorial", true, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each step lights its elements by moving them above the dark overlay, and pushes the previous
// step's explanation back beneath it.
TEST_F(PlayScene, TutorialStepsLightTheElementTheyExplain) {
    Controller& c = play(true, true);
    SceneObject* panel = c.tutorialPanelParent.get();
    auto index = [](const Ref<SceneObject>& o) { return o->siblingIndex(); };
    auto lit = [&](const Ref<SceneObject>& o) {
        // Siblings with a higher index are drawn later, so an active element after the overlay
        // appears on top of it, undimmed. The comparison only makes sense for elements that share
        // the overlay's parent.
        return o->activeSelf() && index(o) > index(c.tutorialOverlay);
    };
    EXPECT_TRUE(lit(c.tutorialDummyRequirement));
    EXPECT_TRUE(lit(c.tutorialDummyRequirementTxt));
    EXPECT_TRUE(lit(c.tutorialOkayButton));

    c.OnButtonClick("TutorialOkay");
    EXPECT_TRUE(lit(c.tutorialDummyShopButton));
    EXPECT_TRUE(lit(c.tutorialDummyShopTxt));
    EXPECT_TRUE(lit(c.tutorialDummyHeaderTxt));
    // Active but not lit: the old explanation stays visible under the overlay instead of being
    // switched off.
    EXPECT_TRUE(c.tutorialDummyRequirementTxt->activeSelf());
    EXPECT_FALSE(lit(c.tutorialDummyRequirementTxt)) << "the last step's explanation is dimmed";

    c.OnButtonClick("TutorialOkay");
    EXPECT_TRUE(lit(c.tutorialDummyAbilityButton));
    EXPECT_TRUE(lit(c.tutorialDummyAbilityTxt));
    EXPECT_FALSE(lit(c.tutorialDummyShopTxt));

    c.OnButtonClick("TutorialOkay");
    EXPECT_TRUE(shown(c.Instructions));
    h.frame();
    std::string why;
    // This click goes through the UI system instead of straight to the controller, so it also
    // fails if the button cannot be clicked where it stands; why then gives the reason in the
    // failure message.
    ASSERT_TRUE(h.engine().ui().click("TutorialOkay", &why)) << why;
    h.frame();
    EXPECT_FALSE(panel->activeInHierarchy()) << "the instructions' button puts the overlay away";
    // Lets the shot delay pass; without the wait, Space could be refused for that reason alone.
    h.run(0.5);
    h.frame({key(Key::Space)});
    EXPECT_EQ(ballsInFlight(c), 1) << "then the tutorial is played";
}

TEST_F(PlayScene, DialogsCloseUpAroundWhatTheRulesHide) {
    Controller& c = play(true, true);
    SceneObject* failedCard = c.LevelFailedPanel->child(1);
    // Measured before the loss, so the test checks how much the card shrinks and not a fixed
    // height.
    const float tall = failedCard->get<RectTransform>()->sizeDelta.y;
    c.LevelFailed();  // the tutorial's loss hides the retry offer
    h.frame();
    EXPECT_FLOAT_EQ(failedCard->get<RectTransform>()->sizeDelta.y, tall - 260.0f);

    // The last stage has no next one: home and restart take the middle of the row.
    SceneObject* home = c.LevelCompletePanel->child(2)->findChild("HomeButton");
    // Taken while the next button still holds its place in the row; the shift is measured against
    // it.
    const float homeX = home->get<RectTransform>()->anchoredPosition.x;
    // The last stage is imitated by hiding the button by hand and showing the panel. The frame
    // that follows gives the row the chance to close up.
    c.NextStageBtn->setActive(false);
    c.LevelCompletePanel->setActive(true);
    h.frame();
    // With the next button gone, home moves 215 to the right.
    EXPECT_FLOAT_EQ(home->get<RectTransform>()->anchoredPosition.x, homeX + 215.0f);
}

TEST_F(PlayScene, ABoughtSkipOrRetrySaysWhatComesNextInTheShop) {
    Controller& c = play();
    // The balance has to cover both purchases: 150 for the skip and 20 for the retry make 170 of
    // the 400.
    h.runtime().prefs().writeInt(keys::kGems, 400);
    c.OnButtonClick("Shop");
    h.frame();
    std::string why;
    ASSERT_TRUE(h.engine().ui().click("SkipLevelWithGems", &why)) << why;
    ASSERT_TRUE(h.engine().ui().click("RetryWithGems", &why)) << why;
    SceneObject* card = c.ShopPanel->child(1);
    // In this loop key is the expected text key and hides the input helper of the same name.
    for (auto [row, key] : {std::pair{"Skip", "play.shopSkipped"}, {"Retry", "play.shopRetryReady"}}) {
        const TextTranslator* line = card->findChild(row)->findChild("Text")->get<TextTranslator>();
        ASSERT_NE(line, nullptr) << row;
        // Compares the translation key and not the displayed text, so the check holds in any
        // language.
        EXPECT_EQ(line->key, key) << row;
    }
}

// Walks the limits from both sides. At 19 everything is grey, at 20 and 149 only the three retry
// buttons are coloured, and at 150 all five are, because a balance equal to the price is enough.
TEST_F(PlayScene, WhatTheBalanceCannotBuyIsGreyed) {
    // Below and at each price (20 and 150), and a balance that buys everything.
    for (int gems : {0, 19, 20, 149, 150, 400}) {
        // Written before play(), so the buttons are judged as the scene sets them up; following a
        // later change is the next test's subject.
        h.runtime().prefs().writeInt(keys::kGems, gems);
        Controller& c = play();
        for (const Priced& b : pricedButtons(c)) {
            ASSERT_NE(b.face, nullptr) << b.name;
            // Both sides are booleans, so a button that is grey although affordable fails just
            // like one that is coloured although too dear.
            EXPECT_EQ(b.face->sprite == grey(), gems < b.price) << b.name << " with " << gems << " gems";
        }
    }
}

TEST_F(PlayScene, PriceTagsFollowTheBalanceWhileTheShopIsOpen) {
    // One gem short of the price of 150 and well above 20, so a single gem can tip invincibility
    // and skip.
    h.runtime().prefs().writeInt(keys::kGems, 149);
    Controller& c = play();
    c.OnButtonClick("Shop");
    h.frame();
    auto greyed = [&] {
        std::string out;
        for (const Priced& b : pricedButtons(c)) {
            const bool g = b.face->sprite == grey();
            // Darkened as well, so that grey stands apart from colour also without colour.
            EXPECT_EQ(g, b.face->color.r < 1.0f) << b.name;
            out += g ? 'g' : 'c';
        }
        return out;  // invincibility, skip, retry in the shop; the two retry offers
    };
    EXPECT_EQ(greyed(), "ggccc");
    // Brings the balance to exactly 150. No frame runs before the next check, so the tags have to
    // follow within the call itself.
    c.BuyGemsWithRealMoney(1);  // a rewarded video's reward arriving
    EXPECT_EQ(greyed(), "ccccc");
    std::string why;
    ASSERT_TRUE(h.engine().ui().click("BuyInvincibilityWithGems", &why)) << why;
    // The purchase takes all 150 gems, leaving even the retry price of 20 out of reach.
    EXPECT_EQ(h.runtime().prefs().readInt(keys::kGems), 0);
    EXPECT_EQ(greyed(), "ggggg");
    // The faces come back as they were built: green in the shop, orange on the offers.
    c.BuyGemsWithRealMoney(400);
    // The name given in pricedButtons() tells the two kinds apart: those starting with "shop"
    // expect the green face, the retry offers the orange one.
    for (const Priced& b : pricedButtons(c))
        EXPECT_EQ(b.face->sprite,
                  h.runtime().assets().sprite(b.name.starts_with("shop") ? "ButtonGreen" : "ButtonOrange"))
            << b.name;
    // What can no longer be had greys out however many gems there are: the skip once the
    // level is passed by it, the retries at two.
    ASSERT_TRUE(h.engine().ui().click("SkipLevelWithGems", &why)) << why;
    // 400 less 150 leaves 250, enough for another skip, so the grey here comes from the level
    // being passed and not from the balance.
    EXPECT_EQ(greyed(), "cgccc");
    ASSERT_TRUE(h.engine().ui().click("RetryWithGems", &why)) << why;
    EXPECT_EQ(greyed(), "cgccc") << "one retry of two";
    ASSERT_TRUE(h.engine().ui().click("RetryWithGems", &why)) << why;
    // 210 gems are left after two retries, still enough for everything. All three retry buttons
    // are grey because the limit is shared between the shop and the failed panel's offers.
    EXPECT_EQ(greyed(), "cgggg");
}

// The counterpart of the purchases made while the shop is open: here the limits are already
// reached when the scene loads, and the buttons must be right without a purchase to trigger them.
TEST_F(PlayScene, OffersThatCannotBeHadAreGreyedFromTheStart) {
    struct Case {
        const char* name;
        // Written as the stored progress and the stored count of bought retries; one bought retry
        // still leaves the offers open, two close them.
        int levels, retries;
        bool tutorial;
        int stage;           // 0: the last one
        const char* greyed;  // invincibility, skip, retry in the shop; the two retry offers
    } cases[] = {
        {"a level not yet passed", 0, 1, false, 1, "ccccc"},
        {"a level passed before", 1, 0, false, 1, "cgccc"},
        {"two retries bought", 0, 2, false, 1, "ccggg"},
        {"the tutorial", 0, 0, true, 1, "cgccc"},
        {"the last stage (there is no next one)", 1, 0, false, 0, "cgccc"},
    };
    // Counted from the assets, so the case for the last stage keeps working when stages are added.
    const int lastStage = countStages(h.runtime().assets());
    for (const Case& k : cases) {
        Preferences& prefs = h.runtime().prefs();
        // 400 gems pay for any single offer, so whatever is grey below is grey because of the
        // rules. Every value a case depends on is written again each time, so nothing carries over
        // from the case before.
        prefs.writeInt(keys::kGems, 400);
        prefs.writeInt(keys::kLevels, k.levels);
        prefs.writeInt(keys::kGameOverExtraPurchase, k.retries);
        Controller& c = play(true, k.tutorial, k.stage > 0 ? k.stage : lastStage);
        std::string greyed;
        for (const Priced& b : pricedButtons(c)) greyed += b.face->sprite == grey() ? 'g' : 'c';
        EXPECT_EQ(greyed, k.greyed) << k.name;
    }
}

TEST_F(PlayScene, HintsKeepOffTheGoalsAndTheLaunchersOrbit) {
    // Some hints stay up all level: without a speed-up indicator they keep above the orbit,
    // and with one (fixture stage 1) below the indicator.
    for (int stage : {1, 2}) {
        Controller& c = play(true, false, stage);
        const bool speedUps = shown(c.SpeedIncrementIndicator);
        EXPECT_EQ(speedUps, stage == 1);
        // Turns a rectangle measured about the pivot into one in scene coordinates. A position of
        // (100, 200) with a rectangle at (-50, -20) sized 100 by 40 gives (50, 180) with the same
        // size.
        auto box = [](const Ref<SceneObject>& o) {
            const Rect r = o->get<RectTransform>()->rect();  // about the pivot; no turn or scale here
            return Rect{o->position().x + r.x, o->position().y + r.y, r.w, r.h};
        };
        // The parent of the goal text is measured, so the hints have to clear the whole goal
        // display and not just its number.
        const Rect goals = box(Ref<SceneObject>(c.GreenPointReqTxt->object().parent()));
        for (const Ref<SceneObject>& hint :
             {c.stage1TimeModeInstText, c.stage16NormalModeInstText, c.stage51NormalModeInstText,
              c.stage52NormalModeInsText, c.stage101InstructionsText}) {
            // Hints are shown one at a time, whether or not this stage would use them, and a frame
            // passes before measuring so the layout can settle.
            hint->setActive(true);
            h.frame();
            const Rect r = box(hint);
            // y grows upwards, so y + h is the hint's top edge and goals.y the lower edge of the
            // goals.
            EXPECT_LE(r.y + r.h, goals.y) << hint->name() << " covers the goals on stage " << stage;
            if (speedUps) {
                EXPECT_LE(r.y + r.h, box(c.SpeedIncrementIndicator).y)
                    << hint->name() << " covers the indicator";
            } else {
                // The centre's y plus the launcher's radius is the highest point of the orbit, and
                // the hint's lower edge may touch it but not go below.
                EXPECT_GE(r.y, play::kStageCentre.y + stage::kLauncherRadius)
                    << hint->name() << " covers the orbit";
            }
            hint->setActive(false);
        }
    }
}

}  // namespace
}  // namespace spin::test
