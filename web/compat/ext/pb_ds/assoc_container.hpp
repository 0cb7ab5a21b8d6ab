// The browser's C++ library (libc++) has no GNU policy-based data structures. This is the
// one the leaderboard's rank index uses, the order-statistic tree, over a sorted vector: the
// same answers, with inserts and erases linear in the size. The board the browser keeps on
// the device holds its own player and few others, so that cost stays small.
#pragma once
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "ext/pb_ds/tree_policy.hpp"

namespace __gnu_pbds {

template <class Key, class Mapped, class Compare, class Tag, class Update>
class tree {
    static_assert(std::is_same_v<Mapped, null_type>, "only sets: a mapped type is not supported");

public:
    using iterator = typename std::vector<Key>::const_iterator;
    using const_iterator = iterator;

    std::pair<iterator, bool> insert(const Key& key) {
        auto at = std::lower_bound(keys_.begin(), keys_.end(), key, less_);
        if (at != keys_.end() && !less_(key, *at)) return {at, false};
        at = keys_.insert(at, key);
        return {at, true};
    }
    std::size_t erase(const Key& key) {
        auto at = std::lower_bound(keys_.begin(), keys_.end(), key, less_);
        if (at == keys_.end() || less_(key, *at)) return 0;
        keys_.erase(at);
        return 1;
    }
    // The element with that many before it, or end().
    iterator find_by_order(std::size_t order) const {
        return order < keys_.size() ? keys_.begin() + static_cast<std::ptrdiff_t>(order) : keys_.end();
    }
    // How many elements come before `key`.
    std::size_t order_of_key(const Key& key) const {
        return static_cast<std::size_t>(std::lower_bound(keys_.begin(), keys_.end(), key, less_) -
                                        keys_.begin());
    }
    iterator begin() const { return keys_.begin(); }
    iterator end() const { return keys_.end(); }
    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    void clear() { keys_.clear(); }

private:
    std::vector<Key> keys_;
    Compare less_;
};

}  // namespace __gnu_pbds
