#pragma once
// A button that costs gems, greyed out (its face swapped) while the balance is short, or
// while the offer cannot be had for another reason (a limit reached). A greyed button still
// takes presses: the purchase itself refuses, silently. The menu and the play scene each keep
// a list and show it after every change of the balance.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Assets.hpp"
#include "platform/Ref.hpp"

namespace spin {

class Image;

struct PriceTag {
    Ref<Image> face;
    int price = 0;
    Sprite affordable;
    Sprite tooDear;
    // Besides the balance: whether the offer can be had now. Absent: always.
    std::function<bool()> open;
};

// Each face shows whether `gems` pays its price; faces that are gone are passed over.
void showPriceTags(const std::vector<PriceTag>& tags, int32_t gems);

}  // namespace spin
