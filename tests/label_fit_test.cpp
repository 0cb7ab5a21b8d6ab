// Every text fits its box in every language: each scene of the game is opened in each of the
// six languages, in each of its states that words depend on (the play scene in both modes,
// in the tutorial, and with its result panels as the tutorial words them), and every label,
// shown or hidden, is laid out as the painter would, in windows of five shapes at their own
// scale. A label that overflows, that wraps into tiny lines, that shows a character no face
// has, whose key has no text, or that shows English without a translator fails the test with
// its object path.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/UiSystem.hpp"
#include "game/editor/PlayerStages.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/frontend/StartupSplash.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/localisation/LanguageCodes.hpp"
#include "game/localisation/LanguageTable.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/scenes/SceneList.hpp"
#include "platform/ui/RectTransform.hpp"
#include "tests/support/Harness.hpp"
#include "tests/support/LabelFit.hpp"

namespace spin::test {
namespace {

// A state of the game whose labels are checked: how to get there from a fresh start.
struct GameState {
    const char* name;
    std::function<void(Harness&)> open;
};

void loadScene(Harness& h, const char* scene) {
    h.runtime().scenes().load(scene);
    h.frames(3);
}

void playScene(Harness& h, bool normalMode, bool tutorial) {
    Preferences& prefs = h.runtime().prefs();
    prefs.writeInt(keys::kTutorial, tutorial ? 1 : 0);
    prefs.writeInt(keys::kCurrentLevel, 1);
    prefs.writeInt(keys::kNormalMode, normalMode ? 1 : 0);
    loadScene(h, "GamePlay");
}

void openReader(Harness& h, void (StartupSplash::*open)()) {
    h.frames(3);
    SceneObject* canvas = h.runtime().find("Canvas");
    StartupSplash* entry = canvas ? canvas->get<StartupSplash>() : nullptr;
    ASSERT_NE(entry, nullptr);
    (entry->*open)();
    h.frames(2);
}

void failLevel(Harness& h, bool normalMode, bool halfWay) {
    playScene(h, normalMode, false);
    if (Controller* c = Controller::instance.get()) {
        if (halfWay) c->collectedGreenPoints = c->totalGreenPoints;
        c->LevelFailed();
    }
    h.frame();
}

const std::vector<GameState>& gameStates() {
    static const std::vector<GameState> states{
        {"Entry", [](Harness& h) { h.frames(3); }},
        // The reader's body is as tall as the shipped text needs in that language.
        {"EntryTerms", [](Harness& h) { openReader(h, &StartupSplash::OnClickTermsOfService); }},
        {"EntryPrivacy", [](Harness& h) { openReader(h, &StartupSplash::OnClickPrivacyPolicy); }},
        {"MainMenu", [](Harness& h) { loadScene(h, "MainMenu"); }},
        {"GamePlayNormal", [](Harness& h) { playScene(h, true, false); }},
        {"GamePlayTime", [](Harness& h) { playScene(h, false, false); }},
        {"GamePlayTutorial", [](Harness& h) { playScene(h, true, true); }},
        {"TutorialCompleted",
         [](Harness& h) {
             playScene(h, true, true);
             if (Controller* c = Controller::instance.get()) c->LevelCompleted();
             h.frame();
         }},
        {"TutorialFailed",
         [](Harness& h) {
             playScene(h, true, true);
             if (Controller* c = Controller::instance.get()) c->LevelFailed();
             h.frame();
         }},
        // The failed panel's four lines: what ran out, "so close" once half way, and a mine.
        {"FailedOutOfBalls", [](Harness& h) { failLevel(h, true, false); }},
        {"FailedOutOfTime", [](Harness& h) { failLevel(h, false, false); }},
        {"FailedSoClose", [](Harness& h) { failLevel(h, true, true); }},
        {"FailedOnAMine",
         [](Harness& h) {
             playScene(h, true, false);
             if (Controller* c = Controller::instance.get()) c->decideOutcome(Controller::LevelEnd::Hazard);
             h.frame();
         }},
        // The editor with a part picked (its tools show), and with its settings open.
        {"EditorPicked",
         [](Harness& h) {
             loadScene(h, "Editor");
             h.engine().ui().click("Place:OrangeGem", nullptr);
             h.frames(2);
         }},
        // The player's stages with one saved, judged won with three stars.
        {"EditorStages",
         [](Harness& h) {
             loadScene(h, "Editor");
             h.engine().ui().click("Save", nullptr);
             PlayerStages(h.dataFolder(), h.runtime().log()).saveVerdict(1, {1, 1, 1});
             h.engine().ui().click("Stages", nullptr);
             h.frames(2);
         }},
        {"EditorSettings",
         [](Harness& h) {
             loadScene(h, "Editor");
             h.engine().ui().click("Settings", nullptr);
             h.frames(2);
         }},
        // The question before a player's stage is deleted.
        {"EditorDeleteQuestion",
         [](Harness& h) {
             loadScene(h, "Editor");
             h.engine().ui().click("Save", nullptr);
             h.engine().ui().click("Stages", nullptr);
             h.engine().ui().click("StageDelete:1", nullptr);
             h.frames(2);
         }},
        // "Try it" asking which mode to play.
        {"EditorTryMode",
         [](Harness& h) {
             loadScene(h, "Editor");
             h.engine().ui().click("TryIt", nullptr);
             h.frames(2);
         }},
    };
    return states;
}

// Tall phones, the design shape, and landscape desktops.
constexpr std::pair<int, int> kWindows[] = {{390, 844}, {540, 960}, {1080, 1920}, {1366, 768}, {1920, 1080}};

class EveryLabelFits : public ::testing::TestWithParam<LanguageCode> {};

TEST_P(EveryLabelFits, InEveryStateOfEveryScene) {
    const LanguageCode& language = GetParam();
    const std::set<std::string> english = englishTexts();
    for (const GameState& state : gameStates()) {
        SCOPED_TRACE(state.name);
        HarnessOptions o;
        o.scenes = gameScenes();
        o.onStart = [code = std::string(language.code)](Runtime& rt) {
            registerGameAssets(rt);
            rt.prefs().writeText(keys::kLanguage, code);
        };
        o.assetOverlays = {std::string(SPIN_SOURCE_DIR) + "/tests/fixtures/play"};
        Harness h(std::move(o));
        state.open(h);
        ASSERT_EQ(GameMultiLang::loadedLanguage(), language.code);
        LabelFit fit(h.engine().log());
        for (const auto& [w, hgt] : kWindows) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
            h.engine().setOutputSize(w, hgt);
            h.frame();  // the layout of the new shape
            const float pixelsPerUnit = static_cast<float>(w) / h.engine().screen().size.x;
            for (const LabelProblem& p :
                 fit.check(h.engine(), english, std::string(language.code), pixelsPerUnit))
                ADD_FAILURE() << p;
        }
    }
}

// The country list's names: each is wider than its flag, so neighbours could run into each
// other even when every one fits its own box.
TEST_P(EveryLabelFits, NoTwoNeighboursInTheCountryListOverlap) {
    const LanguageCode& language = GetParam();
    HarnessOptions o;
    o.scenes = gameScenes();
    o.onStart = [code = std::string(language.code)](Runtime& rt) {
        registerGameAssets(rt);
        rt.prefs().writeText(keys::kLanguage, code);
    };
    Harness h(std::move(o));
    loadScene(h, "MainMenu");
    MainMenuManager* menu = MainMenuManager::instance.get();
    ASSERT_NE(menu, nullptr);
    menu->countrySelectionPanel->setActive(true);
    for (const auto& [w, hgt] : kWindows) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        h.engine().setOutputSize(w, hgt);
        h.frames(2);
        std::vector<Rect> names;
        SceneObject* content =
            menu->countrySelectionPanel->findChild("Card")->findChild("Countries")->findChild("Content");
        ASSERT_NE(content, nullptr);
        for (auto& entry : content->children()) {
            SceneObject* name = entry->child(0);
            const Rect& r = name->get<RectTransform>()->rect();
            const Affine m = name->worldMatrix();
            const Vec2 lo = m.apply({r.x, r.y}), hi = m.apply({r.x + r.w, r.y + r.h});
            names.push_back({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
        }
        ASSERT_GT(names.size(), 200u);
        // Nor does a name of an outer column reach past the list's clip.
        SceneObject* view = content->parent();
        const Rect& v = view->get<RectTransform>()->rect();
        const float left = view->worldMatrix().apply({v.x, 0}).x,
                    right = view->worldMatrix().apply({v.x + v.w, 0}).x;
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_GE(names[i].x, left - 0.01f) << "entry " << i;
            EXPECT_LE(names[i].x + names[i].w, right + 0.01f) << "entry " << i;
        }
        auto overlap = [](const Rect& a, const Rect& b) {
            return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        };
        // Every pair of neighbours, beside and below each other.
        for (size_t i = 0; i < names.size(); ++i)
            for (size_t j = i + 1; j < std::min(names.size(), i + 6); ++j)
                EXPECT_FALSE(overlap(names[i], names[j])) << "entries " << i << " and " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLabelFits, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.button); });

}  // namespace
}  // namespace spin::test
