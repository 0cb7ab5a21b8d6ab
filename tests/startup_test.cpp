// The way into the game: the entry scene's terms, its wait and the load of the menu; the
// loading screen of the tutorial's way in; and the bar that follows a load.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "game/frontend/LoadProgress.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/frontend/Splash.hpp"
#include "game/frontend/StartupSplash.hpp"
#include "game/frontend/TextPanel.hpp"
#include "game/localisation/GameMultiLang.hpp"
#include "game/localisation/LanguageCodes.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "support/MenuFixture.hpp"
#include "support/UiHelpers.hpp"

namespace spin::test {
namespace {

// The reference belongs to the entry scene now loaded and dies with it, so fetch it again after
// each load of that scene.
StartupSplash& entry(MenuFixture& f) {
    SceneObject* canvas = f.rt().find("Canvas");
    EXPECT_NE(canvas, nullptr);
    return *canvas->get<StartupSplash>();
}

TEST(Startup, AFirstRunWaitsForTheTermsAndLoadsTheMenuItsWaitAfterTheAcceptNotAfterTheFade) {
    MenuFixture f(3);
    f.h().frame();
    StartupSplash& s = entry(f);
    ASSERT_TRUE(s.termAndConditionPanel->activeSelf());
    f.h().run(12.0);
    EXPECT_EQ(f.activeScene(), "Entry") << "nothing happens before the accept";

    ASSERT_TRUE(f.click("AcceptTerms"));
    EXPECT_EQ(f.prefs().readInt(keys::kIsFirstTimeGameOpened), 1);
    EXPECT_FALSE(s.termAndConditionPanel->get<Group>()->interactable)
        << "a second press cannot start a second load";
    // The entry scene's wait is shorter than the panel's fade (0.75 s): the menu's load does
    // not wait for the fade. The entry's objects go with the load, so hold them weakly.
    const float wait = s.splashDuration;
    ASSERT_LT(wait, 0.75f);
    Ref<SceneObject> screen = s.loadingScreen;
    Ref<Image> bar = s.loadingBar;
    f.h().run(wait - 0.1);
    EXPECT_EQ(f.activeScene(), "Entry");
    EXPECT_FALSE(screen->activeSelf());
    // The wait ends 0.1 s from here: the loading bar then follows the menu's load.
    int frames = 0;
    while (!screen->activeSelf() && frames < 60) {
        f.h().frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 6, 1);
    float last = 0.0f;
    for (int i = 0; i < 30 && bar; ++i) {
        EXPECT_GE(bar->fillAmount, last);
        last = bar->fillAmount;
        f.h().frame();
    }
    EXPECT_FLOAT_EQ(last, 1.0f) << "a load at 0.9 shows a full bar";
    EXPECT_EQ(f.activeScene(), "MainMenu");
    // The loading screen's Splash made the load, marking the tutorial's way in.
    EXPECT_EQ(f.prefs().readInt(keys::kTutorial), 1);
    EXPECT_EQ(f.prefs().readInt(keys::kNormalMode), 1);
    EXPECT_EQ(f.activeScene(), "MainMenu");
}

class StartupAccepted : public ::testing::TestWithParam<int> {};

TEST_P(StartupAccepted, AnyValueButZeroCountsAsAccepted) {
    MenuFixture f(3);
    f.prefs().writeInt(keys::kIsFirstTimeGameOpened, GetParam());
    // The run started already: open the entry scene again, as a language change does.
    f.rt().scenes().load(0);
    f.h().frames(2);
    StartupSplash& s = entry(f);
    EXPECT_FALSE(s.termAndConditionPanel->activeSelf());
    const float wait = s.splashDuration;  // the entry scene's own, shorter than the default
    f.h().run(wait - 0.1);
    EXPECT_EQ(f.activeScene(), "Entry");
    f.h().run(0.5);
    EXPECT_EQ(f.activeScene(), "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(Values, StartupAccepted, ::testing::Values(1, 2, -1));

TEST(Startup, OnceThePlaySceneHasRunTheEntryLoadsTheMenuItselfAndMarksNothing) {
    MenuFixture f(3);
    MainMenuManager::DestroySplash = true;  // as a language change after a level leaves it
    f.prefs().writeInt(keys::kIsFirstTimeGameOpened, 1);
    f.prefs().writeInt(keys::kNormalMode, 0);
    f.rt().scenes().load(0);
    f.h().frames(2);
    Ref<Image> bar = entry(f).loadingBar;
    f.h().run(entry(f).splashDuration + 0.05);
    EXPECT_EQ(f.rt().find("Splash"), nullptr) << "the Splash is not shown";
    ASSERT_TRUE(bar);
    for (int i = 0; i < 30 && f.activeScene() == "Entry"; ++i) f.h().frame();
    EXPECT_EQ(f.activeScene(), "MainMenu");
    EXPECT_FALSE(f.prefs().exists(keys::kTutorial));
    EXPECT_EQ(f.prefs().readInt(keys::kNormalMode), 0);
    MainMenuManager::DestroySplash = false;
}

TEST(Startup, TheTextsOpenInTheGameAndDoNotAccept) {
    MenuFixture f(3);
    f.h().frame();
    StartupSplash& s = entry(f);
    ASSERT_TRUE(f.click("TermsOfService"));
    TextPanel& reader = *s.textPanel;
    EXPECT_TRUE(reader.object().activeSelf());
    EXPECT_EQ(reader.shownAsset(), "Texts/Terms");
    // Escape closes the reader and leaves the terms panel open behind it, ready for the next
    // click.
    f.h().frame({key(Key::Escape)});
    EXPECT_FALSE(reader.object().activeSelf());

    // An address of this kind is refused: the refusal is logged and the reader shows the shipped
    // text instead, so the player still gets to read it.
    s.privacyUrl = "ftp://example.org/privacy";
    ASSERT_TRUE(f.click("PrivacyPolicy"));
    EXPECT_TRUE(f.h().logContains("could not be opened"));
    EXPECT_EQ(reader.shownAsset(), "Texts/Privacy");
    // The key must be absent, not merely zero: reading the texts writes no answer to the terms.
    EXPECT_FALSE(f.prefs().exists(keys::kIsFirstTimeGameOpened));
    EXPECT_TRUE(s.termAndConditionPanel->activeSelf());
    f.h().run(6.0);
    EXPECT_EQ(f.activeScene(), "Entry");
}

// The search is case-sensitive and matches parts of words, so each listed word must stand in the
// privacy text in lower case.
TEST(Startup, TheShippedTextsTellWhatLeavesTheDevice) {
    MenuFixture f(3);
    const auto privacy = f.rt().assets().readText("Texts/Privacy");
    const auto terms = f.rt().assets().readText("Texts/Terms");
    ASSERT_TRUE(privacy && terms);
    for (const char* word : {"player id", "name", "score", "country", "device", "adverts"})
        EXPECT_NE(privacy->find(word), std::string::npos) << word;
    // The reader gives a long text room to its end at the width it shows it.
    const float lines = TextPanel::reckonHeight(*privacy, 860.0f, 38.0f, 1.25f) / 38.0f;
    EXPECT_GT(lines, 20.0f);
}

TEST(Startup, TheShippedTextsComeInEveryLanguageInStepWithTheEnglish) {
    MenuFixture f(3);
    // Headings and paragraphs, in order: a translation left behind by a change of the
    // English has a different shape.
    auto shape = [](const std::string& text) {
        // One letter for each line that is not empty: "# A", an empty line, "b" and "c" give
        // "HPP". A line holding only a space counts as a paragraph. Wording is not compared, so a
        // changed sentence on the same lines goes unnoticed.
        std::string out;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) out += line.starts_with("# ") ? 'H' : 'P';
        return out;
    };
    for (const std::string asset : {"Texts/Terms", "Texts/Privacy"}) {
        const auto english = f.rt().assets().readText(asset);
        ASSERT_TRUE(english);
        for (const LanguageCode& l : kLanguages) {
            // English is the text without a suffix and serves as the measure for the others.
            if (l.code == "en") continue;
            const std::string path = asset + "_" + std::string(l.code);
            const auto text = f.rt().assets().readText(path);
            ASSERT_TRUE(text) << path;
            EXPECT_EQ(shape(*text), shape(*english)) << path;
        }
    }
}

TEST(Startup, TheReaderShowsTheTextsInThePlayersLanguage) {
    MenuFixture f(3);
    f.h().frame();
    StartupSplash& s = entry(f);
    f.prefs().writeText(keys::kLanguage, "jp");
    ASSERT_TRUE(GameMultiLang::Instance);
    // Writing the preference alone does not switch the language; LoadLanguage has to run after it,
    // here and again for the return to English.
    GameMultiLang::Instance->LoadLanguage();
    ASSERT_TRUE(f.click("TermsOfService"));
    EXPECT_EQ(s.textPanel->shownAsset(), "Texts/Terms_jp");
    f.h().frame({key(Key::Escape)});
    f.prefs().writeText(keys::kLanguage, "en");
    GameMultiLang::Instance->LoadLanguage();
    ASSERT_TRUE(f.click("PrivacyPolicy"));
    EXPECT_EQ(s.textPanel->shownAsset(), "Texts/Privacy");
}

// A scene with nothing but a loading screen carrying Splash, and its bar.
SceneList splashScenes() {
    // The order sets the build indexes: Splash is 0 and Next is 1, the index that Splash loads.
    return {{"Splash",
             [](Scene&, Runtime& rt) {
                 SceneObject* screen = rt.create("LoadingScreen");
                 auto* bar = rt.create("Bar", screen)->add<Image>();
                 bar->fillMethod = FillMethod::Horizontal;
                 screen->add<Splash>()->imgBar = bar;
             }},
            {"Next", [](Scene&, Runtime&) {}}};
}

TEST(Splash, WhileThePlaySceneHasNotRunItMarksTheTutorialAndLoadsIndexOne) {
    MainMenuManager::DestroySplash = false;
    HarnessOptions o;
    o.scenes = splashScenes();
    Harness h(std::move(o));
    // Both start at values other than 1, so the checks below can only pass if Splash wrote them.
    h.runtime().prefs().writeInt(keys::kTutorial, 0);
    h.runtime().prefs().writeInt(keys::kNormalMode, 7);
    h.frame();
    EXPECT_EQ(h.runtime().prefs().readInt(keys::kTutorial), 1);
    EXPECT_EQ(h.runtime().prefs().readInt(keys::kNormalMode), 1);
    Image* bar = h.runtime().find("Bar")->get<Image>();
    // The bar is a plain pointer into the Splash scene, so the scene's name is checked before each
    // use of it.
    for (int i = 0; i < 30 && h.runtime().scenes().activeName() == "Splash"; ++i) {
        EXPECT_LE(bar->fillAmount, 1.0f);
        h.frame();
    }
    EXPECT_EQ(h.runtime().scenes().activeBuildIndex(), 1);
}

TEST(Splash, OnceThePlaySceneHasRunItRemovesItselfAndTouchesNothing) {
    MainMenuManager::DestroySplash = true;
    HarnessOptions o;
    o.scenes = splashScenes();
    Harness h(std::move(o));
    h.frames(2);
    EXPECT_EQ(h.runtime().find("LoadingScreen"), nullptr);
    EXPECT_FALSE(h.runtime().prefs().exists(keys::kTutorial));
    EXPECT_FALSE(h.runtime().prefs().exists(keys::kNormalMode));
    // Twenty more frames would give a load time to finish; the index staying 0 shows that none was
    // started.
    h.frames(20);
    EXPECT_EQ(h.runtime().scenes().activeBuildIndex(), 0);
    MainMenuManager::DestroySplash = false;
}

// The fill is progress divided by 0.9 and held between 0 and 1: 0.45 gives 0.5, while 7 gives 1
// and -0.5 gives 0. NaN must give 0, which a plain clamp would not do, since its comparisons with
// NaN are false.
TEST(LoadBar, IsTheProgressOverNineTenthsAndNeverPastFull) {
    const struct {
        float progress, fill;
    } cases[] = {{0.0f, 0.0f},
                 {0.45f, 0.5f},
                 {0.9f, 1.0f},
                 {1.0f, 1.0f},
                 {7.0f, 1.0f},
                 {-0.5f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(loadBarFill(c.progress), c.fill) << c.progress;
}

}  // namespace
}  // namespace spin::test
