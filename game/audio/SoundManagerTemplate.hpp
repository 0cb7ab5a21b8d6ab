#pragma once
// The sound manager as scenes place it: the manager with its music source on one object, the
// effects source on its first child, and every clip taken from the packaged sounds.
#include "platform/Assets.hpp"
#include "platform/Template.hpp"

namespace spin {

// The music plays a little under the effects, so that a shot or a click is always heard.
inline constexpr float kMusicVolume = 0.7f;

Template soundManagerTemplate(Assets& assets);

}  // namespace spin
