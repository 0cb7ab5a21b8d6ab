/*
 * Fills a loading bar frame by frame from a scene load's progress.
 */
#include "game/frontend/LoadProgress.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Scenes.hpp"
#include "platform/ui/Image.hpp"

namespace spin {

float loadBarFill(float progress) {
    // Clamping would let NaN through, so it is caught first. Progress of 0.45 fills half the bar.
    if (!std::isfinite(progress)) return 0.0f;
    return std::clamp(progress / 0.9f, 0.0f, 1.0f);
}

Routine followLoad(std::shared_ptr<SceneLoad> load, Ref<Image> bar) {
    while (load && !load->isDone()) {
        if (Image* img = bar.get()) img->fillAmount = loadBarFill(load->progress());
        co_await NextFrame{};
    }
}

}  // namespace spin
