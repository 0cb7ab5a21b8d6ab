#pragma once
// The figures of many stages at once: each stage played `plays` times by a model player on an
// open budget (StagePlayer.hpp), every play of every stage spread over the cores, and the
// plays of a stage kept in the cache under the hash of its open copy and the player's
// settings. A stage is played again only when its layout or settings changed; its budgets
// are not part of the key, since the plays do not depend on them.
#include <functional>
#include <string>
#include <vector>

#include "tools/stage/StagePlayer.hpp"

namespace spin {

struct RatingOptions {
    PlayOptions play;    // its stage is ignored
    std::string cache;   // folder; empty: the default (stagefiles::Cache)
    bool fresh = false;  // play again even what the cache holds
    bool useCache = true;
};

struct StageRating {
    int stage = 0;
    bool found = false;  // the stage could be read and opened
    bool cached = false;
    PlayReport report;
};

// `progress` (if given) hears "stage N" as each stage's plays are all in.
std::vector<StageRating> rateStages(const std::vector<int>& stages, const RatingOptions& options,
                                    const std::function<void(const std::string&)>& progress = {});

}  // namespace spin
