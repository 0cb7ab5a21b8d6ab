#pragma once
// The way back to the main thread. Work that finishes elsewhere (a network's worker, an
// HTTP client) posts a callback here; the engine runs it on the main thread at one fixed
// point of the frame (engine/core/Engine.hpp, step 2), so that it may do whatever a button
// callback may.
//
//   runtime().mainThread().post([score] { showScore(score); });
//
// post() may be called from any thread, the main thread too: a callback never runs inside
// the post() that queued it. Callbacks run in the order they were posted; one posted while
// the queue is being run waits for the next frame. The callback owns what it captures and
// must not capture raw pointers to scene objects or components: by the time it runs they
// may be gone (capture a Ref, or an id to look up).
#include <functional>

namespace spin {

class MainThread {
public:
    virtual ~MainThread() = default;
    // Thread-safe.
    virtual void post(std::function<void()> callback) = 0;
};

}  // namespace spin
