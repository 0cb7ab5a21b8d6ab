#pragma once
// The number of shipped stages: stage files are numbered from 1 without gaps.
#include "platform/Assets.hpp"

namespace spin {

int shippedStageCount(Assets& assets);

}  // namespace spin
