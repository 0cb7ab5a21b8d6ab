#pragma once
// The board's order held in this process: an order-statistic tree (a red-black tree whose
// nodes know their subtree's size), so that a rank and the page at any position cost a
// logarithm, however many players there are. The store stays the system of record: the index
// is filled from it at start and follows its writes.
//
// Order: higher value first; among equal values, the earlier write (lower seq) first. A
// player's newer write (higher seq) replaces its older one; an older or equal one changes
// nothing, so writes may be applied twice and in any order. Safe to use from several threads.
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace spin::server {

struct RankedPlayer {
    std::string playerId;
    std::int32_t value = 0;
    std::int64_t seq = 0;  // the write that gave the player its value; unique across the board
    bool operator==(const RankedPlayer&) const = default;
};

class RankIndex {
public:
    RankIndex();
    ~RankIndex();
    RankIndex(const RankIndex&) = delete;
    RankIndex& operator=(const RankIndex&) = delete;

    // Ids that are not player ids are left out.
    void replace(const std::vector<RankedPlayer>& players);
    void apply(const RankedPlayer& player);

    struct Page {
        std::int64_t start = 0;
        std::vector<RankedPlayer> players;
    };
    // Up to `count` players from position `start`.
    Page range(std::int64_t start, int count) const;
    // The window of `count` players around `me` (see aroundStart in Store.hpp), taken at one
    // moment; nullopt when the index does not hold `me` with that value and seq (yet).
    std::optional<Page> around(const RankedPlayer& me, int count) const;
    std::int64_t size() const;

private:
    struct Tree;
    mutable std::shared_mutex mutex_;
    std::unique_ptr<Tree> tree_;
};

}  // namespace spin::server
