#pragma once
// A button that costs gems, greyed out (its face swapped) while the balance is short, or
// while the offer cannot be had for another reason (a limit reached). A greyed button still
// takes presses: the purchase itself refuses, silently. The menu and the play scene each keep
// a list and show it after every change of the balance.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Assets.hpp"
#include "platform/Math.hpp"
#include "platform/Ref.hpp"

namespace spin {

class Image;

struct PriceTag {
    Ref<Image> face;
    int price = 0;
    Sprite affordable;
    Sprite tooDear;
    // The grey face is also darkened, so that it stands apart from a coloured one of the
    // same brightness (seen without colour).
    Color affordableTint{1.0f, 1.0f, 1.0f, 1.0f};
    Color tooDearTint{0.6f, 0.6f, 0.64f, 1.0f};
    // Besides the balance: whether the offer can be had now. Absent: always.
    std::function<bool()> open;
};

// Each face shows whether `gems` pays its price; faces that are gone are passed over.
void showPriceTags(const std::vector<PriceTag>& tags, int32_t gems);

}  // namespace spin
