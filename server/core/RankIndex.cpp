/*
 * Holds the same players twice: in an order-statistic tree sorted as the board, and in a hash map
 * from id to the key each one has in the tree. A write finds the old key through the map, so both
 * must change together under the exclusive lock. Readers share the lock and take positions from
 * the tree. Ids are 64-bit numbers inside and text outside.
 */
#include "server/core/RankIndex.hpp"

#include <charconv>
#include <cstdio>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <mutex>

#include "server/core/Api.hpp"
#include "server/core/Store.hpp"

namespace spin::server {

namespace {

// A player id's 16 hexadecimal digits as the number they spell: 8 bytes a node, not 40.
struct Key {
    std::int32_t value;
    std::int64_t seq;
    std::uint64_t id;
};

// The id takes no part, so two players with equal value and seq would count as one key; seq must
// differ between them. Value 60 seq 12 sorts before 50 seq 7, which sorts before 50 seq 9.
struct BoardOrder {
    bool operator()(const Key& a, const Key& b) const {
        if (a.value != b.value) return a.value > b.value;
        return a.seq < b.seq;
    }
};

std::optional<Key> keyOf(const RankedPlayer& p) {
    if (!isPlayerId(p.playerId)) return std::nullopt;
    std::uint64_t id = 0;
    std::from_chars(p.playerId.data(), p.playerId.data() + p.playerId.size(), id, 16);
    return Key{p.value, p.seq, id};
}

// Zero padding restores the leading zeros the number lost: 0x2A becomes 000000000000002A.
RankedPlayer playerOf(const Key& k) {
    char id[17];
    std::snprintf(id, sizeof id, "%016llX", static_cast<unsigned long long>(k.id));
    return {id, k.value, k.seq};
}

}  // namespace

struct RankIndex::Tree {
    __gnu_pbds::tree<Key, __gnu_pbds::null_type, BoardOrder, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        order;
    std::unordered_map<std::uint64_t, Key> byPlayer;

    void put(const Key& k) {
        auto [it, inserted] = byPlayer.try_emplace(k.id, k);
        if (!inserted) {
            if (it->second.seq >= k.seq) return;
            // The tree finds a node by value and seq, so the old key must be erased before the map
            // entry holding it is overwritten.
            order.erase(it->second);
            it->second = k;
        }
        order.insert(k);
    }

    Page page(std::int64_t start, int count) const {
        Page p{start, {}};
        if (start < 0 || start >= static_cast<std::int64_t>(order.size())) return p;
        auto it = order.find_by_order(static_cast<std::size_t>(start));
        for (int i = 0; i < count && it != order.end(); ++i, ++it) p.players.push_back(playerOf(*it));
        return p;
    }
};

RankIndex::RankIndex() : tree_(std::make_unique<Tree>()) {}

RankIndex::~RankIndex() = default;

void RankIndex::replace(const std::vector<RankedPlayer>& players) {
    auto fresh = std::make_unique<Tree>();
    fresh->byPlayer.reserve(players.size());
    for (const RankedPlayer& p : players)
        if (auto k = keyOf(p)) fresh->put(*k);
    // Filling needs no lock, so readers wait only for the swap. The old tree is freed after the
    // unlock, because fresh was declared before lock.
    std::unique_lock lock(mutex_);
    tree_.swap(fresh);
}

void RankIndex::apply(const RankedPlayer& player) {
    auto k = keyOf(player);
    if (!k) return;
    std::unique_lock lock(mutex_);
    tree_->put(*k);
}

RankIndex::Page RankIndex::range(std::int64_t start, int count) const {
    std::shared_lock lock(mutex_);
    return tree_->page(start, count);
}

std::optional<RankIndex::Page> RankIndex::around(const RankedPlayer& me, int count) const {
    auto k = keyOf(me);
    if (!k) return std::nullopt;
    std::shared_lock lock(mutex_);
    auto it = tree_->byPlayer.find(k->id);
    if (it == tree_->byPlayer.end() || it->second.seq != k->seq || it->second.value != k->value)
        return std::nullopt;
    // Counts the keys sorted before this one, so the leader has rank 0.
    auto rank = static_cast<std::int64_t>(tree_->order.order_of_key(*k));
    auto total = static_cast<std::int64_t>(tree_->order.size());
    return tree_->page(aroundStart(rank, total, count), count);
}

std::int64_t RankIndex::size() const {
    std::shared_lock lock(mutex_);
    return static_cast<std::int64_t>(tree_->order.size());
}

}  // namespace spin::server
