#pragma once
// Up to `size` connections of one kind, opened when first needed and lent to one thread at a
// time. A lease returns its connection when it goes, unless it was found broken: then the
// connection is closed and a fresh one opened for the next caller.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace spin::server {

template <class C>
class ConnectionPool {
public:
    using Open = std::function<std::unique_ptr<C>()>;

    ConnectionPool(int size, Open open) : left_(size), open_(std::move(open)) {}

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<C> c) : pool_(&pool), c_(std::move(c)) {}
        Lease(Lease&& other) noexcept : pool_(other.pool_), c_(std::move(other.c_)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (c_ || broken_) pool_->giveBack(std::move(c_));
        }
        C& operator*() { return *c_; }
        C* operator->() { return c_.get(); }
        // The connection is not to be used again.
        void discard() {
            c_.reset();
            broken_ = true;
        }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<C> c_;
        bool broken_ = false;
    };

    // Runs `body` on a lent connection. When it throws an `E` and `broken` says the connection
    // is to blame, the connection is closed instead of lent again.
    template <class E, class F, class Broken>
    auto use(F&& body, Broken&& broken) {
        Lease lease = take();
        try {
            return body(*lease);
        } catch (const E&) {
            if (broken(*lease)) lease.discard();
            throw;
        }
    }

    // Waits while every connection is lent out; throws whatever opening a connection throws.
    Lease take() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!idle_.empty()) {
                auto c = std::move(idle_.back());
                idle_.pop_back();
                return Lease(*this, std::move(c));
            }
            if (left_ > 0) {
                --left_;
                lock.unlock();
                try {
                    return Lease(*this, open_());
                } catch (...) {
                    giveBack(nullptr);
                    throw;
                }
            }
            returned_.wait(lock);
        }
    }

private:
    // nullptr gives back the right to open a connection.
    void giveBack(std::unique_ptr<C> c) {
        {
            std::lock_guard lock(mutex_);
            if (c)
                idle_.push_back(std::move(c));
            else
                ++left_;
        }
        returned_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<C>> idle_;
    int left_;
    Open open_;
};

}  // namespace spin::server
