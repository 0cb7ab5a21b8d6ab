#pragma once
// The main thread's side of the online backend for tests: answers are handed over as the
// engine's queue would take them, and wait until the test runs them.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/online/BoardClient.hpp"

namespace spin::test {

class HandOver {
public:
    BoardClient::Post post() {
        return [this](std::function<void()> fn) {
            std::lock_guard lock(mutex_);
            ready_.push_back(std::move(fn));
            cv_.notify_all();
        };
    }
    // Runs answers as they come until `done` holds (false after 30 s without it).
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            std::vector<std::function<void()>> batch;
            {
                std::unique_lock lock(mutex_);
                if (!cv_.wait_until(lock, deadline, [this] { return !ready_.empty(); })) return false;
                batch.swap(ready_);
            }
            for (auto& fn : batch) fn();
        }
        return true;
    }
    // Runs what has been handed over so far.
    void runWaiting() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(ready_);
        }
        for (auto& fn : batch) fn();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::function<void()>> ready_;
};

// A call's outcome, as the main thread saw it.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::optional<BackendError> error;
    bool done() const { return value || error; }
    OnlineBackend::Success<T> ok() {
        return [this](const T& v) { value = v; };
    }
    OnlineBackend::Failure failed() {
        return [this](const BackendError& e) { error = e; };
    }
};

}  // namespace spin::test
