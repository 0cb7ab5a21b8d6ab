/*
 * Carries callbacks from other threads over to the main thread. Posting appends to a shared list,
 * and draining takes the whole list in one swap and runs it in posting order.
 */
#include "engine/core/HandOverQueue.hpp"

#include <exception>
#include <string>

#include "platform/Assert.hpp"
#include "platform/Log.hpp"

namespace spin {

void HandOverQueue::post(std::function<void()> callback) {
    if (!callback) return;
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(callback));
}

size_t HandOverQueue::drain() {
    SPIN_ASSERT(std::this_thread::get_id() == mainThread_,
                "the hand-over queue is drained on the main thread only");
    std::vector<std::function<void()>> running;
    {
        std::lock_guard lock(mutex_);
        // The swap leaves an empty list behind, so a callback that posts never grows the vector
        // being walked below.
        running.swap(waiting_);
    }
    for (auto& callback : running) {
        try {
            callback();
        } catch (const std::exception& e) {
            log_.error(std::string("a callback handed over to the main thread failed: ") + e.what());
        } catch (...) {
            log_.error("a callback handed over to the main thread failed");
        }
    }
    // Destroyed here, on the main thread, with whatever they captured.
    return running.size();
}

void HandOverQueue::discard() {
    // Declared outside the locked block, so captured objects are destroyed after the mutex is
    // released; a destructor that posts could otherwise lock it twice.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(waiting_);
    }
}

size_t HandOverQueue::pending() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

}  // namespace spin
