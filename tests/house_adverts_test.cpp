// The house network's adverts as a player meets them: the interstitial's close button after
// its delay, the video's question before an early close and its clock that waits meanwhile,
// the banner's page and its refresh, and every advert's words fitting in every language.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "game/localisation/LanguageCodes.hpp"
#include "game/localisation/LanguageTable.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/AdsGame.hpp"
#include "tests/support/AdsHelpers.hpp"
#include "tests/support/LabelFit.hpp"

namespace spin {
namespace {

using test::AdsGame;
using test::advertOnScreen;

TEST(HouseAdverts, TheInterstitialsCloseButtonComesAfterItsDelay) {
    AdsGame g;
    g.toMenu();
    g.run(0.6);
    g.ads().ShowInterstitial();
    g.h().frame();
    const float delay = g.network().settings().closeDelaySeconds;
    ASSERT_NE(advertOnScreen(g.rt(), "Interstitial"), nullptr);
    EXPECT_NE(advertOnScreen(g.rt(), "Interstitial", "Countdown"), nullptr);
    g.run(delay - 0.2);
    EXPECT_EQ(advertOnScreen(g.rt(), "Interstitial", "Close"), nullptr);
    g.run(0.3);
    EXPECT_NE(advertOnScreen(g.rt(), "Interstitial", "Close"), nullptr);
    EXPECT_EQ(advertOnScreen(g.rt(), "Interstitial", "Countdown"), nullptr);
}

Text* videoSeconds(Runtime& rt) {
    SceneObject* pill = advertOnScreen(rt, "RewardedVideo", "Countdown");
    SceneObject* label = pill ? pill->findChild("Seconds") : nullptr;
    return label ? label->get<Text>() : nullptr;
}

TEST(HouseAdverts, TheVideoCountsDownAndWaitsWhileItAsksBeforeAnEarlyClose) {
    AdsGame g;
    g.toMenu();
    g.run(0.6);
    g.ads().ShowRewardedVideo();
    g.run(2.0);
    ASSERT_NE(videoSeconds(g.rt()), nullptr);
    EXPECT_EQ(videoSeconds(g.rt())->text(), "13");
    g.click("AdClose");
    g.run(30.0);
    EXPECT_EQ(videoSeconds(g.rt())->text(), "13") << "the clock to the reward waits while the video asks";
    EXPECT_EQ(g.gems(), 0);
    g.click("AdKeepWatching");
    EXPECT_EQ(advertOnScreen(g.rt(), "RewardedVideo", "Question"), nullptr);
    g.run(13.2);
    EXPECT_EQ(g.gems(), 35);
    EXPECT_NE(advertOnScreen(g.rt(), "RewardedVideo", "Watched"), nullptr);
    g.click("AdClose");  // once watched, the close button closes at once
    g.h().frame();
    EXPECT_EQ(advertOnScreen(g.rt(), "RewardedVideo"), nullptr);
}

TEST(HouseAdverts, ABannersPageHoldsTheGameUntilItIsClosed) {
    AdsGame g;
    g.toMenu();
    g.toLevel();
    g.run(0.6);
    g.click("AdBanner");
    g.h().frame();
    EXPECT_NE(advertOnScreen(g.rt(), "BannerPage", "Close"), nullptr)
        << "asked for by the player: closable at once";
    EXPECT_EQ(g.logged("HandleAdOpened event received"), 1);
    EXPECT_EQ(g.timeScale(), 0.0f);
    EXPECT_TRUE(g.h().audio().paused());
    g.click("AdClose");
    g.h().frame();
    EXPECT_EQ(advertOnScreen(g.rt(), "BannerPage"), nullptr);
    EXPECT_EQ(g.logged("HandleAdClosed event received"), 1);
    EXPECT_EQ(g.timeScale(), 1.0f);
    EXPECT_FALSE(g.h().audio().paused());
    EXPECT_NE(advertOnScreen(g.rt(), "Banner"), nullptr) << "the banner itself stays";
}

TEST(HouseAdverts, ABannerMovesOnToTheNextAdvertNowAndThen) {
    AdsGame g;
    g.toMenu();
    g.run(0.6);
    auto line = [&] {
        SceneObject* l = advertOnScreen(g.rt(), "Banner", "Line");
        return l ? l->get<Text>()->text() : std::string();
    };
    const std::string first = line();
    ASSERT_FALSE(first.empty());
    g.run(g.network().settings().bannerRefreshSeconds - 1.0);
    EXPECT_EQ(line(), first);
    g.run(1.5);
    EXPECT_NE(line(), first);
    EXPECT_FALSE(line().empty());
}

// The banner goes on rotating in a level of the time mode, but never to the time mode's own
// advert, even when that advert was up as the level began; the normal mode still shows it.
TEST(HouseAdverts, ABannerInATimeModeLevelNeverAdvertisesTheTimeMode) {
    const std::string timeModeLine = "Race the clock in Time mode!";
    for (const bool timeMode : {true, false}) {
        SCOPED_TRACE(timeMode ? "time mode" : "normal mode");
        AdsGame g;
        g.rt().prefs().writeInt(keys::kUnlockCountDownMode, 1);
        g.toMenu();
        g.run(0.6);
        auto line = [&] {
            SceneObject* l = advertOnScreen(g.rt(), "Banner", "Line");
            return l ? l->get<Text>()->text() : std::string();
        };
        ASSERT_EQ(line(), timeModeLine) << "the banner's first advert, in the menu";
        g.click(timeMode ? "CountDownMode" : "Play");
        g.click("Level1");
        g.h().frame();
        ASSERT_EQ(g.rt().scenes().activeName(), "GamePlay");
        std::set<std::string> seen;
        for (int refresh = 0; refresh < 4; ++refresh) {
            g.run(0.2);
            seen.insert(line());
            g.run(g.network().settings().bannerRefreshSeconds);
        }
        EXPECT_FALSE(seen.contains(""));
        EXPECT_EQ(seen.contains(timeModeLine), !timeMode);
        EXPECT_GE(seen.size(), 2u) << "the banner still moves on";
    }
}

class HouseAdvertWords : public ::testing::TestWithParam<LanguageCode> {};

// Each advert of the network in each of its views, the video's question and end card too.
TEST_P(HouseAdvertWords, FitInEveryLanguage) {
    const LanguageCode& language = GetParam();
    const std::set<std::string> english = test::englishTexts();
    AdsGame g(test::alwaysFills(), std::string(language.code));
    g.toMenu();
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        test::LabelFit fit(g.h().engine().log());
        for (const test::LabelProblem& p : fit.check(g.h().engine(), english, std::string(language.code)))
            ADD_FAILURE() << p;
    };
    for (int advert = 0; advert < 3; ++advert) {
        g.run(0.6);
        g.ads().ShowInterstitial();
        g.ads().ShowRewardedVideo();  // refused while the interstitial is up: one at a time
        g.h().frame();
        check("banner and interstitial");
        g.run(3.1);
        g.click("AdClose");
        g.run(0.6);
        g.ads().ShowRewardedVideo();
        g.h().frame();
        check("rewarded video");
        g.run(15.1);
        g.click("AdClose");
        g.run(g.network().settings().bannerRefreshSeconds);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HouseAdvertWords, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.button); });

}  // namespace
}  // namespace spin
