#pragma once
// The engine's one hand-over queue (platform/MainThread.hpp): other threads post callbacks,
// the main thread runs them in frame step 2. A mutex guards the list only while it is
// pushed to or swapped out; the callbacks themselves run outside it, so one may post again.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/MainThread.hpp"

namespace spin {

class Log;

class HandOverQueue final : public MainThread {
public:
    explicit HandOverQueue(Log& log) : log_(log) {}

    void post(std::function<void()> callback) override;

    // Main thread only. Runs every callback posted before the call, in order; those they
    // post wait for the next drain. A callback that throws is logged and the rest still run.
    // Returns how many ran.
    size_t drain();
    // Drops what is waiting without running it (the engine going down).
    void discard();
    size_t pending() const;

private:
    Log& log_;
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> waiting_;
    const std::thread::id mainThread_ = std::this_thread::get_id();  // the one that made it
};

}  // namespace spin
