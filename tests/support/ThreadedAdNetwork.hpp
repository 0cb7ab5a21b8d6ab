#pragma once
// An advert network that does its work on a thread of its own and reports from there, as a
// network with its own connection does. Every call queues a job for the worker; settle()
// waits until the worker has done them all, so a test decides exactly when a report is
// made, without sleeping.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/AdNetwork.hpp"

namespace spin::test {

class ThreadedAdNetwork final : public AdNetwork {
public:
    // Without `fill` every load fails; `watch` decides whether a shown video is watched to
    // its end.
    bool fill = true;
    bool watch = true;
    // False leaves a shown advert open until the test closes it.
    bool closes = true;
    // True refuses every show, as with another advert on screen.
    bool refuses = false;
    Reward reward{10.0, "coins"};

    explicit ThreadedAdNetwork(AdNetworkEvents& events) : events_(events), worker_([this] { work(); }) {}
    ~ThreadedAdNetwork() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    void initialize() override {
        run([](AdNetworkEvents& e) {
            e.initialized({{"Worker", {AdapterState::Ready, "on its own thread"}}});
        });
    }
    void load(const AdUnit& unit) override {
        const bool filled = fill;
        const AdId id = unit.id;
        if (unit.format != AdFormat::Banner) formats_[id] = unit.format;
        run([id, filled](AdNetworkEvents& e) {
            if (filled)
                e.loaded(id);
            else
                e.failedToLoad(id, {AdError::NoFill, "No fill."});
        });
    }
    void show(AdId id) override {
        const bool video = formats_[id] == AdFormat::Rewarded;
        const bool watched = watch;
        const Reward r = reward;
        const bool closing = closes;
        if (refuses) {
            run([id](AdNetworkEvents& e) {
                e.failedToShow(id, {AdError::InvalidRequest, "Another advert is on screen."});
            });
            return;
        }
        run([id, video, watched, r, closing](AdNetworkEvents& e) {
            e.opening(id);
            if (video && watched) e.earnedReward(id, r);
            if (closing) e.closed(id);
        });
    }
    void hide(AdId) override {}
    void destroy(AdId id) override { destroyed.insert(id); }

    // Any report, made on the worker.
    void run(std::function<void(AdNetworkEvents&)> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }
    // Returns once every job queued so far has been done.
    void settle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    std::thread::id workerId() const { return worker_.get_id(); }

    // Main thread only.
    std::set<AdId> destroyed;

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            job(events_);
            lock.lock();
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
    }

    AdNetworkEvents& events_;
    std::map<AdId, AdFormat> formats_;  // main thread only
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void(AdNetworkEvents&)>> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace spin::test
