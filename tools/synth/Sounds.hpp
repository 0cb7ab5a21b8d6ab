#pragma once
// The game's sounds, each made from scratch by a recipe; the same recipe gives the same
// samples on every run.
#include <functional>
#include <string>
#include <vector>

#include "tools/synth/Dsp.hpp"

namespace spin::synth {

struct SoundRecipe {
    std::string name;  // file stem under Sounds/
    std::function<Buffer()> make;
};

const std::vector<SoundRecipe>& soundRecipes();

}  // namespace spin::synth
