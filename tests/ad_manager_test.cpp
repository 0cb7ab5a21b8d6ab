// The ad manager in the game's own scenes, on the real house network: its start, its life
// across scenes, the interstitial timer in game time, the interstitial at a level's end and
// at a pause, the gem credit of a watched video, and the retries of failed loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "game/ads/house/HouseUnits.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/AdsGame.hpp"
#include "tests/support/AdsHelpers.hpp"
#include "tests/support/ThreadedAdNetwork.hpp"
#include "tests/support/UiHelpers.hpp"

namespace spin {
namespace {

using test::AdsGame;

bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

int countManagers(Runtime& rt) {
    int n = 0;
    for (Scene* s : static_cast<Engine&>(rt).loadedScenes())
        for (auto& root : s->roots())
            if (root->alive() && !root->isBeingDestroyed() && root->get<ADManager>()) ++n;
    return n;
}

TEST(AdManager, TheFirstFrameStartsTheNetworkAndAsksForAllThreeAdverts) {
    struct Case {
        const char* mode;
        const char* adapterLine;
        int loaded;
    };
    for (const Case& c : {Case{"normal", "Adapter: HouseAds is initialized.", 2},
                          Case{"off", "Adapter: HouseAds not ready.", 0}}) {
        SCOPED_TRACE(c.mode);
        AdsGame g(c.loaded ? test::alwaysFills() : *HouseSettings::forMode(c.mode));
        g.toMenu();
        ADManager& ads = g.ads();
        ASSERT_TRUE(ads.bannerView && ads.interstitial && ads.rewardedAd);
        EXPECT_EQ(ads.bannerView->unitId(), house::kBannerUnit);
        EXPECT_FALSE(ads.isTimerRunning || ads.isTimerFinished) << "idle until a level is chosen";
        g.run(1.0);
        EXPECT_EQ(g.logged(c.adapterLine), 1);
        EXPECT_EQ(g.logged("HandleAdLoaded event received"), c.loaded);
        EXPECT_EQ(g.logged("HandleRewardedAdLoaded event received"), c.loaded / 2);
        if (c.loaded == 0) {
            EXPECT_EQ(
                g.logged("HandleFailedToReceiveAd event received with message: Adverts are switched off."),
                2);
        }
    }
}

TEST(AdManager, TestAdsSwitchesEveryUnitToTheNetworksTestUnits) {
    AdsGame g(*HouseSettings::forMode("normal"));  // the players' fill rate: test units fill all the same
    g.toMenu([](ADManager& ads) {
        ASSERT_FALSE(ads.bannerView) << "before its first frame";
        ads.TestADS = true;
    });
    ADManager& ads = g.ads();
    EXPECT_EQ(ads.bannerView->unitId(), house::kTestBannerUnit);
    EXPECT_EQ(ads.interstitial->unitId(), house::kTestInterstitialUnit);
    EXPECT_EQ(ads.rewardedAd->unitId(), house::kTestRewardedUnit);
    g.run(0.6);
    EXPECT_TRUE(ads.interstitial->isLoaded());
    EXPECT_TRUE(ads.rewardedAd->isLoaded());
}

TEST(AdManager, OneManagerLivesAcrossScenesWithItsTimerAndItsAdverts) {
    AdsGame g;
    g.toMenu();
    ADManager* first = &g.ads();
    auto banner = first->bannerView;
    g.toLevel();  // the play scene brings a copy, which removes itself
    EXPECT_EQ(ADManager::Instance(), first);
    EXPECT_EQ(countManagers(g.rt()), 1);
    EXPECT_EQ(first->bannerView, banner);
    EXPECT_TRUE(first->isTimerRunning);

    g.run(20.0);
    g.click("Pause");
    g.click("BackHome");
    g.h().frame();
    ASSERT_EQ(g.rt().scenes().activeName(), "MainMenu");
    EXPECT_EQ(ADManager::Instance(), first);
    EXPECT_EQ(countManagers(g.rt()), 1);
    g.run(20.5);  // the 40 s of game time ran on across both loads
    EXPECT_TRUE(first->isTimerFinished);
}

// The timer's states, step by step, in game time: a pause stops it.
TEST(AdManager, TheTimerCountsGameTimeOnlyAndGoesThroughItsStates) {
    AdsGame g;
    g.toMenu();
    ADManager& ads = g.ads();
    auto state = [&] { return std::pair{ads.isTimerRunning, ads.isTimerFinished}; };
    const auto idle = std::pair{false, false}, counting = std::pair{true, false},
               due = std::pair{false, true};

    EXPECT_EQ(state(), idle);
    ads.ShowAdsBasedOnTimer();
    EXPECT_EQ(state(), idle) << "nothing to show before the timer ran";
    g.toLevel();
    EXPECT_EQ(state(), counting);
    g.run(30.0);
    g.click("Pause");
    g.run(60.0);  // paused: no game time passes
    EXPECT_EQ(state(), counting);
    g.click("Resume");
    g.run(9.5);
    EXPECT_EQ(state(), counting);
    g.run(1.0);
    EXPECT_EQ(state(), due);
    ads.CheckForTimerStarting();
    EXPECT_EQ(state(), due) << "a due timer is not started again";
    g.run(5.0);
    EXPECT_EQ(state(), due) << "it stays due until something shows it";

    ads.ShowAdsBasedOnTimer();
    EXPECT_EQ(state(), counting);
    g.run(39.0);  // under the interstitial the time scale is 0: only real time passes
    EXPECT_EQ(state(), counting);
}

TEST(AdManager, ResetTimerStartsAFullWaitFromAnyState) {
    AdsGame g;
    g.toMenu();
    ADManager& ads = g.ads();
    ads.ResetTimer();  // from idle
    EXPECT_TRUE(ads.isTimerRunning);
    g.run(30.0);
    ads.ResetTimer();  // from counting: the 30 s are gone
    g.run(39.5);
    EXPECT_TRUE(ads.isTimerRunning);
    g.run(1.0);
    EXPECT_TRUE(ads.isTimerFinished);
    ads.ResetTimer();  // from due
    EXPECT_TRUE(ads.isTimerRunning);
    EXPECT_FALSE(ads.isTimerFinished);
}

// A level's end shows the interstitial only once 40 s of game time have passed since the
// player chose the level, and the next one only 40 s after that.
TEST(AdManager, ALevelEndShowsTheInterstitialOnlyWhenItIsDue) {
    struct Case {
        double seconds;
        bool win;
        bool shown;
    };
    for (const Case& c : {Case{39.0, true, false}, Case{41.0, true, true}, Case{39.0, false, false},
                          Case{41.0, false, true}}) {
        SCOPED_TRACE(std::to_string(c.seconds) + (c.win ? " s, won" : " s, lost"));
        AdsGame g;
        g.toMenu();
        g.toLevel();
        g.run(c.seconds);
        auto before = g.ads().interstitial;
        if (c.win)
            g.play().LevelCompleted();
        else
            g.play().LevelFailed();
        g.h().frame();
        EXPECT_EQ(test::advertOnScreen(g.rt(), "Interstitial") != nullptr, c.shown);
        EXPECT_EQ(g.logged("HandleAdOpened event received"), c.shown ? 1 : 0);
        if (!c.shown) {
            EXPECT_EQ(g.ads().interstitial, before) << "nothing shown, nothing asked for";
            continue;
        }
        // Showing asks for a new interstitial at once, and closing it for one more.
        auto next = g.ads().interstitial;
        EXPECT_NE(next, before);
        EXPECT_EQ(g.timeScale(), 0.0f);
        EXPECT_TRUE(g.h().audio().paused());
        g.run(3.1);
        g.click("AdClose");
        g.h().frame();
        EXPECT_EQ(test::advertOnScreen(g.rt(), "Interstitial"), nullptr);
        EXPECT_EQ(g.logged("HandleAdClosed event received"), 1);
        EXPECT_NE(g.ads().interstitial, next);
        EXPECT_EQ(g.timeScale(), 1.0f) << "the game's own scale is given back";
        EXPECT_FALSE(g.h().audio().paused());
        EXPECT_TRUE(g.ads().isTimerRunning);
    }
}

TEST(AdManager, APauseShowsTheInterstitialWhenDueAndTheGameStaysPausedAfterIt) {
    AdsGame g;
    g.toMenu();
    g.toLevel();
    g.run(20.0);
    g.click("Pause");  // not due: nothing
    EXPECT_EQ(test::advertOnScreen(g.rt(), "Interstitial"), nullptr);
    g.run(100.0);  // in the pause panel: the timer stands still
    g.click("Resume");
    g.run(19.0);
    g.click("Pause");
    EXPECT_EQ(test::advertOnScreen(g.rt(), "Interstitial"), nullptr);
    g.click("Resume");
    g.run(1.5);
    g.click("Pause");  // due now
    ASSERT_NE(test::advertOnScreen(g.rt(), "Interstitial"), nullptr);
    g.h().frame();
    InputEvent escape;
    escape.kind = InputEvent::Kind::Key;
    escape.key = Key::Escape;
    g.h().frame({escape});  // the pause panel's shortcut would resume the game under the advert
    EXPECT_EQ(g.timeScale(), 0.0f);
    EXPECT_TRUE(shown(g.play().PausePanel));
    g.run(2.0);
    EXPECT_EQ(test::advertOnScreen(g.rt(), "Interstitial", "Close"), nullptr)
        << "the close button comes after a delay";
    g.run(1.2);
    g.click("AdClose");
    EXPECT_EQ(g.timeScale(), 0.0f) << "back to the pause panel, still paused";
    g.click("Resume");
    EXPECT_EQ(g.timeScale(), 1.0f);

    // The next one only 40 s of game time later.
    g.run(39.0);
    g.click("Pause");
    EXPECT_EQ(test::advertOnScreen(g.rt(), "Interstitial"), nullptr);
    g.click("Resume");
    g.run(1.5);
    g.click("Pause");
    EXPECT_NE(test::advertOnScreen(g.rt(), "Interstitial"), nullptr);
}

TEST(AdManager, ADueInterstitialThatHasNotLoadedIsSkippedAndTheTimerStartsAgain) {
    HouseSettings slow = *HouseSettings::forMode("slow");
    slow.fillRate = 1.0f;
    AdsGame g(slow);
    g.toMenu();
    ADManager& ads = g.ads();
    ads.showInterstitialAfterSeconds = 1.0f;
    g.toLevel();
    g.run(1.5);  // due, the first load still under way
    ASSERT_TRUE(ads.isTimerFinished);
    ASSERT_FALSE(ads.interstitial->isLoaded());
    g.play().LevelCompleted();
    g.h().frame();
    EXPECT_EQ(test::advertOnScreen(g.rt(), "Interstitial"), nullptr);
    EXPECT_TRUE(ads.isTimerRunning);
    EXPECT_EQ(g.timeScale(), 1.0f);
}

// The 35 gems come with the network's earned-reward event only: not when the video opens,
// not when it is closed early, not when it fails; and they reach the scene that is open.
TEST(AdManager, AWatchedVideoCreditsThirtyFiveGemsToThePlaySceneAndNothingElseDoes) {
    AdsGame g;
    g.toMenu();
    g.toLevel();
    g.run(1.0);
    g.click("Shop");
    g.run(1.1);  // the shop's watcher has shown the video button
    g.click("RewardedAd");
    ASSERT_NE(test::advertOnScreen(g.rt(), "RewardedVideo"), nullptr);
    g.run(10.0);
    EXPECT_EQ(g.gems(), 0) << "nothing on opening or while it plays";

    g.click("AdClose");  // early: the video asks first
    ASSERT_NE(test::advertOnScreen(g.rt(), "RewardedVideo", "Question"), nullptr);
    g.run(10.0);
    EXPECT_EQ(g.gems(), 0) << "the video waits while it asks";
    g.click("AdKeepWatching");
    g.run(2.0);
    g.click("AdClose");
    g.click("AdCloseVideo");
    g.h().frame();
    EXPECT_EQ(test::advertOnScreen(g.rt(), "RewardedVideo"), nullptr);
    EXPECT_EQ(g.gems(), 0) << "closed early: no reward";
    EXPECT_EQ(g.logged("HandleRewardedAdClosed event received"), 1);
    EXPECT_EQ(g.timeScale(), 0.0f) << "the shop still holds the game";

    g.run(1.0);  // the next video has loaded
    g.click("RewardedAd");
    g.run(14.9);
    EXPECT_EQ(g.gems(), 0);
    g.run(0.2);
    EXPECT_EQ(g.gems(), ADManager::kRewardGems);
    EXPECT_EQ(g.logged("HandleRewardedAdRewarded event received for 35 gems"), 1);
    for (const Ref<Text>& label : g.play().gemsText) EXPECT_EQ(label->text(), "35");
    g.click("AdClose");
    g.h().frame();
    EXPECT_EQ(g.gems(), ADManager::kRewardGems) << "nothing more on closing";
    EXPECT_EQ(g.timeScale(), 0.0f);
    g.click("BackShop");
    EXPECT_EQ(g.timeScale(), 1.0f);
}

TEST(AdManager, TheRewardIsAlwaysThirtyFiveGemsAndReachesTheMenuToo) {
    AdsGame g;
    g.toMenu([](ADManager& ads) { ads.TestADS = true; });  // the test unit grants 10 of its own
    g.run(1.0);
    ASSERT_NE(MainMenuManager::instance.get(), nullptr);
    ASSERT_EQ(Controller::instance.get(), nullptr);
    g.ads().ShowRewardedVideo();
    g.run(15.2);
    EXPECT_EQ(g.gems(), 35);
    EXPECT_EQ(g.logged("HandleRewardedAdRewarded event received for 10 test reward"), 1);
}

TEST(AdManager, AVideoThatIsNotThereIsALoggedNoOp) {
    AdsGame g(*HouseSettings::forMode("failing"));
    g.toMenu();
    g.toLevel();
    g.run(1.0);
    ASSERT_TRUE(g.ads().isRewardedVideoAvailable()) << "an object exists, loaded or not";
    g.click("Shop");
    g.run(1.1);
    g.click("RewardedAd");
    g.h().frame();
    EXPECT_EQ(test::advertOnScreen(g.rt(), "RewardedVideo"), nullptr);
    EXPECT_EQ(
        g.logged("HandleRewardedAdFailedToShow event received with message: The advert has not loaded yet."),
        1);
    EXPECT_EQ(g.gems(), 0);
    g.click("BackShop");
    EXPECT_EQ(g.timeScale(), 1.0f) << "nothing froze the game";
}

// With a network that always fails, each advert is asked for again after 1 s, 2 s, 4 s, ...
// (plus the load's own half second), never more than a minute apart; a success starts
// the delays again at 1 s. The banner is only logged, not asked for again.
TEST(AdManager, FailedLoadsAreAskedForAgainAfterAGrowingDelay) {
    const HouseSettings failing = *HouseSettings::forMode("failing");
    AdsGame g(failing);
    g.toMenu();
    const double start = g.rt().time().unscaledTime();
    g.run(260.0);
    const auto failures = g.when("HandleRewardedAdFailedToLoad event received with message: Network error");
    ASSERT_GE(failures.size(), 8u);
    const double load = failing.loadSeconds;
    EXPECT_NEAR(failures[0] - start, load, 0.05);
    const std::vector<double> gaps{1, 2, 4, 8, 16, 32, 60, 60};
    for (size_t i = 0; i + 1 < failures.size() && i < gaps.size(); ++i)
        EXPECT_NEAR(failures[i + 1] - failures[i], gaps[i] + load, 0.05) << "try " << i + 2;
    EXPECT_LE(failures.size(), 10u);
    // The interstitial the same way, the banner once: every other failure line is the banner's.
    EXPECT_EQ(g.logged("HandleFailedToReceiveAd event received with message: Network error"),
              static_cast<int>(failures.size()) + 1);

    // The network comes back: the next try loads, and the delays start over.
    g.network().changeSettings(test::alwaysFills());
    g.run(61.0);
    EXPECT_TRUE(g.ads().rewardedAd->isLoaded());
    g.network().changeSettings(failing);
    g.ads().RequestRewardBasedVideo();
    g.run(0.6);  // failed after its half second; the retry waits 1 s, a tenth of it gone
    EXPECT_NEAR(g.ads().rewardedRetryIn(), 0.9, 0.02);
}

TEST(AdManager, TheBannerMakesRoomAtItsEdgeAndHidingItGivesTheRoomBack) {
    for (auto position : {ADManager::BannerPositionEnum::Bottom, ADManager::BannerPositionEnum::Top}) {
        const bool bottom = position == ADManager::BannerPositionEnum::Bottom;
        SCOPED_TRACE(bottom ? "bottom" : "top");
        AdsGame g;
        g.toMenu([position](ADManager& ads) { ads.BannerPosition = position; });
        g.toLevel();
        SceneObject* room = g.rt().find("BannerRoom");
        ASSERT_NE(room, nullptr);
        auto* rect = room->get<RectTransform>();
        // The room's edges in the canvas, from its bottom and its top.
        auto edges = [&] {
            const Affine world = room->worldMatrix();
            const Rect& r = rect->rect();
            const float low = world.apply({0.0f, r.y}).y + kCanvasHeight * 0.5f;
            const float high = kCanvasHeight * 0.5f - world.apply({0.0f, r.y + r.h}).y;
            return std::pair{low, high};
        };
        EXPECT_EQ(edges(), (std::pair{0.0f, 0.0f})) << "no banner yet";
        g.run(0.6);  // loaded and shown
        ASSERT_NE(test::advertOnScreen(g.rt(), "Banner"), nullptr);
        const auto [low, high] = edges();
        EXPECT_NEAR(low, bottom ? HouseNetwork::kBannerHeight : 0.0f, 0.5f);
        EXPECT_NEAR(high, bottom ? 0.0f : HouseNetwork::kBannerHeight, 0.5f);
        EXPECT_EQ(rect->size().y, kCanvasHeight) << "the interface keeps its own layout, scaled";
        const Affine world = room->worldMatrix();
        EXPECT_NEAR(world.apply({rect->rect().x, 0.0f}).x, -0.5f * kCanvasWidth, 0.5f) << "edge to edge";
        // A press where a button is drawn still reaches it: the pause button, wherever it went.
        SceneObject* pause = &g.play().PauseButton->object();
        const Vec2 at = pause->worldMatrix().apply({0.0f, 0.0f});
        g.h().frame({test::down(at)});
        g.h().frame({test::up(at)});
        EXPECT_TRUE(g.play().isGamePaused);
        g.ads().HideBanner();
        g.h().frame();
        g.h().frame();
        EXPECT_NEAR(edges().first, 0.0f, 0.5f);
        EXPECT_NEAR(edges().second, 0.0f, 0.5f);
    }
}

TEST(AdManager, OnATallScreenTheBannerTakesSpareHeightAndTheInterfaceKeepsItsSize) {
    AdsGame g;
    g.toMenu([](ADManager& ads) { ads.BannerPosition = ADManager::BannerPositionEnum::Bottom; });
    g.toLevel();
    g.h().engine().setOutputSize(390, 844);  // 2337 units high
    g.run(0.6);
    ASSERT_NE(test::advertOnScreen(g.rt(), "Banner"), nullptr);
    SceneObject* room = g.rt().find("BannerRoom");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->localScale(), (Vec2{1, 1}));
    const auto* rect = room->get<RectTransform>();
    EXPECT_NEAR(rect->size().y, 2337.0f - HouseNetwork::kBannerHeight, 0.5f);
    const float bottom = room->worldMatrix().apply({0.0f, rect->rect().y}).y;
    EXPECT_NEAR(bottom, -2337.0f * 0.5f + HouseNetwork::kBannerHeight, 0.5f) << "just above the banner";
}

// A network that reports from a thread of its own: the handlers, and so the gem credit, run
// on the main thread all the same.
TEST(AdManager, HandlersRunOnTheMainThreadWhateverThreadTheNetworkReportsFrom) {
    test::ThreadedAdNetwork* net = nullptr;
    test::HarnessOptions o;
    o.adNetwork = [&net](Runtime&, AdNetworkEvents& events) {
        auto n = std::make_unique<test::ThreadedAdNetwork>(events);
        net = n.get();
        return n;
    };
    test::Harness h(std::move(o));
    std::vector<std::thread::id> handlerThreads;
    h.engine().log().addListener([&](LogLevel, std::string_view line) {
        if (line.starts_with("Handle")) handlerThreads.push_back(std::this_thread::get_id());
    });
    h.create("Menu")->add<MainMenuManager>();
    test::placeTestAdManager(h.runtime());
    auto frame = [&] {
        h.frame();
        net->settle();
    };
    frame();  // the manager's first frame: three loads on the worker
    frame();
    ADManager& ads = *ADManager::Instance();
    ASSERT_TRUE(ads.rewardedAd->isLoaded());
    ads.ShowRewardedVideo();
    frame();
    frame();
    EXPECT_EQ(h.runtime().prefs().readInt(keys::kGems), 35);
    EXPECT_GE(handlerThreads.size(), 6u);  // three loads, opening, reward, closed
    for (auto id : handlerThreads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(h.runtime().time().timeScale(), 1.0f);
}

}  // namespace
}  // namespace spin
