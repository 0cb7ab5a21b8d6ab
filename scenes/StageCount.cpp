/*
 * Counts stages by reading numbered files from 1 until one fails, up to 10000.
 */
#include "scenes/StageCount.hpp"

#include <string>

namespace spin {

int shippedStageCount(Assets& assets) {
    int n = 0;
    while (n < 10000 && assets.readText("Stages/Stage" + std::to_string(n + 1) + ".json")) ++n;
    return n;
}

}  // namespace spin
