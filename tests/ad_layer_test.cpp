// The advert layer over a network that reports from a thread of its own: handlers run on
// the main thread, at the drain, in the order of the reports; the layer keeps each advert
// to its states, whatever the network says.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdLayer.hpp"
#include "engine/core/HandOverQueue.hpp"
#include "platform/Log.hpp"
#include "tests/support/ThreadedAdNetwork.hpp"

namespace spin {
namespace {

using test::ThreadedAdNetwork;

// Drives an AdLayer through loads, shows and teardown, and checks what the game hears. A call on
// an advert goes to the network, whose worker reports back through layer.events(); those reports
// wait in the queue until drain() runs them on the main thread. Tests therefore call frame() to
// let results arrive, and look before it to check that nothing came early. Events, log lines and
// full-screen changes are gathered in lists and compared afterwards. The last test builds its own
// layer, because this constructor attaches a network.
class LayerFixture {
public:
    LayerFixture() {
        log.setEcho(false);
        log.addListener([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
        auto n = std::make_unique<ThreadedAdNetwork>(layer.events());
        // The raw pointer is taken before the move, which leaves n empty. The layer then owns the
        // network, so net must not be used once the layer is gone.
        net = n.get();
        layer.attach(std::move(n));
    }
    // What a frame does: the worker has reported, the main thread takes it over.
    void frame() {
        // settle() has to come first: a report that reaches the queue after the drain would wait
        // for the next frame.
        net->settle();
        queue.drain();
    }
    // Records an event, checking that it is heard on the main thread.
    void heard(const std::string& what) {
        // A call on the wrong thread is noted in what_ and the event is still recorded, so the
        // order of events can be compared separately.
        if (std::this_thread::get_id() != main) what_ += "(off the main thread) ";
        events.push_back(what);
    }
    int logged(std::string_view piece) const {
        int n = 0;
        // Counts matching lines, not matches: a line that holds the piece twice adds one.
        for (auto& l : lines) n += l.find(piece) != std::string::npos;
        return n;
    }

    Log log;
    HandOverQueue queue{log};
    std::vector<bool> fullScreen;
    // The callback writes to fullScreen, which is declared above the layer so that it is built
    // first and destroyed last. One advert opened and closed leaves {true, false}.
    AdLayer layer{queue, log, [this](bool open) { fullScreen.push_back(open); }};
    ThreadedAdNetwork* net = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> lines;
    std::string what_;
    const std::thread::id main = std::this_thread::get_id();
};

// The handlers keep a reference to the fixture, so it must outlive the advert; tests declare it
// first for that reason. Nothing is loaded here.
std::shared_ptr<RewardedAd> listenedVideo(LayerFixture& f) {
    auto video = f.layer.createRewarded("unit/video");
    video->onLoaded += [&f](RewardedAd&) { f.heard("loaded"); };
    video->onFailedToLoad += [&f](RewardedAd&, const AdError& e) { f.heard("failed to load: " + e.message); };
    video->onOpening += [&f](RewardedAd&) { f.heard("opening"); };
    video->onFailedToShow += [&f](RewardedAd&, const AdError& e) { f.heard("failed to show: " + e.message); };
    video->onUserEarnedReward += [&f](RewardedAd&, const Reward& r) {
        // The cast makes the amount print as a whole number, as in "reward 10 coins".
        f.heard("reward " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
    };
    video->onClosed += [&f](RewardedAd&) { f.heard("closed"); };
    return video;
}

TEST(AdLayer, ReportsFromTheWorkerAreHeardOnTheMainThreadAtTheDrainInOrder) {
    LayerFixture f;
    auto video = listenedVideo(f);
    video->load(AdRequest{});
    // Settling without draining separates the two halves of frame(): the worker has reported, yet
    // the handler has not run.
    f.net->settle();
    EXPECT_TRUE(f.events.empty()) << "nothing is heard before the main thread drains";
    EXPECT_FALSE(video->isLoaded());
    f.queue.drain();
    EXPECT_EQ(f.events, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(video->isLoaded());

    video->show();
    EXPECT_EQ(f.events.size(), 1u) << "show() raises nothing itself";
    f.frame();
    EXPECT_EQ(f.events, (std::vector<std::string>{"loaded", "opening", "reward 10 coins", "closed"}));
    EXPECT_EQ(f.what_, "");
    EXPECT_EQ(f.fullScreen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(video->isLoaded()) << "an advert is shown once";
    EXPECT_FALSE(f.layer.fullScreenOpen());
}

TEST(AdLayer, StartingTellsEveryWaiterTheAdapterStatusOnce) {
    LayerFixture f;
    std::vector<std::string> heard;
    auto listen = [&](const InitializationStatus& s) {
        for (auto& [name, status] : s)
            heard.push_back(name + (status.state == AdapterState::Ready ? " ready" : " not ready"));
    };
    // Two calls before the first answer give two entries, one per waiter, since both use the same
    // listener.
    f.layer.initialize(listen);
    f.layer.initialize(listen);  // while starting
    f.frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"Worker ready", "Worker ready"}));
    f.layer.initialize(listen);  // once started: the same status, at the next drain
    EXPECT_EQ(heard.size(), 2u);
    f.frame();
    EXPECT_EQ(heard.size(), 3u);
}

TEST(AdLayer, AShowBeforeTheLoadIsALoggedNoOp) {
    LayerFixture f;
    auto video = listenedVideo(f);
    auto interstitial = f.layer.createInterstitial("unit/interstitial");
    int opened = 0;
    interstitial->onOpening += [&](InterstitialAd&) { ++opened; };
    video->show();
    interstitial->show();
    // One line for each of the two adverts. The rewarded one also raises onFailedToShow, which is
    // heard at the drain below.
    EXPECT_EQ(f.logged("has not loaded; show ignored"), 2);
    f.frame();
    EXPECT_EQ(f.events, std::vector<std::string>{"failed to show: The advert has not loaded yet."});
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(f.fullScreen.empty()) << "nothing paused the game";

    // It may still load and show afterwards.
    video->load(AdRequest{});
    f.frame();
    video->show();
    f.frame();
    EXPECT_EQ(f.events.back(), "closed");
}

TEST(AdLayer, ReportsOutOfTurnAreDroppedAndARewardIsGivenOncePerShow) {
    LayerFixture f;
    auto video = listenedVideo(f);
    const AdId id = 1;  // the layer's first advert
    video->load(AdRequest{});
    f.frame();
    // A reward and a close without a show, then a second load report.
    f.net->run([id](AdNetworkEvents& e) {
        e.earnedReward(id, {5, "coins"});
        e.closed(id);
        e.loaded(id);
    });
    f.frame();
    EXPECT_EQ(f.events, std::vector<std::string>{"loaded"});
    EXPECT_EQ(f.logged("out of turn"), 3);

    video->show();
    // A second reward, before closed.
    f.net->run([id](AdNetworkEvents& e) { e.earnedReward(id, {5, "coins"}); });
    f.frame();
    EXPECT_EQ(f.events, (std::vector<std::string>{"loaded", "opening", "reward 10 coins", "closed"}));
    EXPECT_EQ(f.fullScreen, (std::vector<bool>{true, false}));
}

TEST(AdLayer, ADroppedAdvertHearsNothingMoreUnlessItIsOnScreen) {
    LayerFixture f;
    int loads = 0, closes = 0;
    {
        auto interstitial = f.layer.createInterstitial("unit/interstitial");
        interstitial->onLoaded += [&](InterstitialAd&) { ++loads; };
        interstitial->load(AdRequest{});
    }  // dropped with its load in flight
    f.frame();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(f.net->destroyed.count(1), 1u);

    auto shown = f.layer.createInterstitial("unit/interstitial");
    shown->onClosed += [&](InterstitialAd&) { ++closes; };
    shown->load(AdRequest{});
    f.frame();
    shown->show();
    shown.reset();  // replaced by the game while it is on screen
    // The second advert has id 2. Letting go of it does not destroy it yet: the layer keeps it
    // until the close is delivered, so onClosed still runs and the pause ends.
    EXPECT_EQ(f.net->destroyed.count(2), 0u);
    f.frame();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(f.net->destroyed.count(2), 1u) << "forgotten once it closed";
    EXPECT_EQ(f.fullScreen, (std::vector<bool>{true, false}));
}

TEST(AdLayer, DestroyingAnOpenAdvertGivesTheGameBack) {
    LayerFixture f;
    // The network will report the opening but no close, which leaves the advert on screen after
    // the frame.
    f.net->closes = false;
    auto interstitial = f.layer.createInterstitial("unit/interstitial");
    interstitial->load(AdRequest{});
    f.frame();
    interstitial->show();
    f.frame();
    EXPECT_TRUE(f.layer.fullScreenOpen());
    // Taken down between its opening and a close that never comes: the pause ends anyway.
    interstitial->destroy();
    // No frame runs between destroy() and these checks: the game gets its pause lifted inside the
    // call itself.
    EXPECT_FALSE(f.layer.fullScreenOpen());
    EXPECT_EQ(f.fullScreen, (std::vector<bool>{true, false}));
    // A late close for the destroyed advert must not end the pause a second time, so the list
    // stays at two entries.
    f.net->run([](AdNetworkEvents& e) { e.closed(1); });
    f.frame();
    EXPECT_EQ(f.fullScreen.size(), 2u);
}

TEST(AdLayer, AnAdvertTheNetworkCouldNotShowStaysLoadedForLater) {
    LayerFixture f;
    auto video = listenedVideo(f);
    video->load(AdRequest{});
    f.frame();
    f.net->refuses = true;
    video->show();
    EXPECT_FALSE(video->isLoaded()) << "on its way to the screen";
    f.frame();
    EXPECT_EQ(f.events.back(), "failed to show: Another advert is on screen.");
    // The refusal puts the advert back to loaded without a new load(), and since it never opened,
    // the full-screen callback was not called.
    EXPECT_TRUE(video->isLoaded());
    EXPECT_TRUE(f.fullScreen.empty());
    f.net->refuses = false;
    video->show();
    f.frame();
    EXPECT_EQ(f.events.back(), "closed");
}

TEST(AdLayer, WithoutANetworkEveryLoadFails) {
    Log log;
    log.setEcho(false);
    HandOverQueue queue(log);
    // No network is attached and the full-screen callback is empty. With no worker to wait for,
    // draining the queue is enough.
    AdLayer layer(queue, log, {});
    auto banner = layer.createBanner("unit/banner", AdSize::Banner, AdPosition::Top);
    std::string failure;
    banner->onFailedToLoad += [&](BannerView&, const AdError& e) { failure = e.message; };
    banner->load(AdRequest{});
    banner->show();
    queue.drain();
    EXPECT_EQ(failure, "No advert network is set up.");
    EXPECT_EQ(layer.bannerBand(), BannerBand{});
}

}  // namespace
}  // namespace spin
