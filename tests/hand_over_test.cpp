// The hand-over queue: callbacks posted from any thread run on the main thread at the drain,
// in the order posted, never inside post().
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/HandOverQueue.hpp"
#include "platform/Log.hpp"

namespace spin {
namespace {

// Gives each test a queue with its own log, and keeps the error lines so that a test can read what
// a failing callback left behind. The tests post callbacks, from one thread or several, and call
// drain() themselves in place of the game's frame. They then compare its return value, the number
// of callbacks taken, with what really ran.
struct QueueFixture {
    QueueFixture() {
        log.setEcho(false);
        log.addListener([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    Log log;
    // Takes the log by reference, so it must stay declared after it: members are built in
    // declaration order and destroyed in reverse.
    HandOverQueue queue{log};
    std::vector<std::string> errors;
};

TEST(HandOver, CallbacksFromManyThreadsRunOnTheDrainingThreadInTheirOrder) {
    QueueFixture f;
    constexpr int kThreads = 4, kEach = 500;
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
    // Atomic because a callback run on the wrong thread would count itself there, possibly
    // alongside others.
    std::atomic<int> wrongThread{0};
    std::atomic<bool> producing{true};

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                f.queue.post([&, t, i] {
                    if (std::this_thread::get_id() != main) ++wrongThread;
                    seen[t].push_back(i);
                });
        });
    // The main thread drains while the others still post, as frames do.
    std::thread closer([&] {
        for (auto& p : producers) p.join();
        // Cleared only after every join, so once the main thread sees false, no post is still to
        // come.
        producing = false;
    });
    size_t ran = 0;
    while (producing) ran += f.queue.drain();
    closer.join();
    // Callbacks posted after the loop's last drain but before the flag cleared are still queued;
    // without this pass the total could fall short of 4 * 500 = 2000.
    ran += f.queue.drain();

    EXPECT_EQ(ran, static_cast<size_t>(kThreads * kEach));
    EXPECT_EQ(wrongThread, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
        // Each thread posted 0 to 499 in turn, so value equals index only if its order held. Order
        // between threads is not checked.
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(HandOver, NothingRunsInsidePostAndWhatADrainPostsWaitsForTheNext) {
    QueueFixture f;
    std::vector<std::string> order;
    f.queue.post([&] {
        order.push_back("first");
        f.queue.post([&] { order.push_back("posted while draining"); });
    });
    f.queue.post([&] { order.push_back("second"); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(f.queue.pending(), 2u);

    // Two, not three: the callback posted by "first" during this drain is left for the next.
    EXPECT_EQ(f.queue.drain(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(f.queue.drain(), 1u);
    EXPECT_EQ(order.back(), "posted while draining");
    EXPECT_EQ(f.queue.drain(), 0u);
}

TEST(HandOver, AFailingCallbackIsLoggedAndTheRestStillRun) {
    QueueFixture f;
    int ran = 0;
    f.queue.post([] { throw std::runtime_error("the peer sent nonsense"); });
    f.queue.post([&] { ++ran; });
    f.queue.post({});  // an empty callback is not queued at all
    // Three posts, but two counted: the throwing callback is included and the empty one is not.
    EXPECT_EQ(f.queue.drain(), 2u);
    EXPECT_EQ(ran, 1);
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_NE(f.errors[0].find("the peer sent nonsense"), std::string::npos);
}

TEST(HandOver, DiscardedCallbacksNeverRun) {
    QueueFixture f;
    int ran = 0;
    f.queue.post([&] { ++ran; });
    f.queue.discard();
    EXPECT_EQ(f.queue.drain(), 0u);
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace spin
