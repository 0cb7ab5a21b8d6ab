#pragma once
// TEMPORARY bridge to the stage loader, with its final names and contracts, so that the
// controller's callers do not change when gameplay/StageLoader.hpp lands and replaces this.
#include <string>

#include "platform/Assets.hpp"
#include "platform/Runtime.hpp"
#include "platform/Template.hpp"

namespace spin {

// The template of stage `stageNum`; nullptr (logged) when it is missing or broken.
inline const Template* loadStage(Runtime& runtime, int stageNum) {
    return runtime.assets().loadTemplate("Stages/Stage" + std::to_string(stageNum));
}

// The number of stages: stage files are numbered from 1 without gaps.
inline int countStages(Assets& assets) {
    int n = 0;
    while (n < 10000 && assets.readText("Stages/Stage" + std::to_string(n + 1) + ".json")) ++n;
    return n;
}

}  // namespace spin
