#pragma once
// A mask: clips everything drawn below its object to the object's rectangle, and presses
// outside that rectangle do not reach the children. (Scroll views clip their viewport
// without one.)
#include "platform/Component.hpp"

namespace spin {

class Mask final : public Component {};

}  // namespace spin
