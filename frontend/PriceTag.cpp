/*
 * Swaps each living face between its two sprites, asking `open` only once the gems cover the
 * price.
 */
#include "frontend/PriceTag.hpp"

#include "platform/ui/Image.hpp"

namespace spin {

void showPriceTags(const std::vector<PriceTag>& tags, int32_t gems) {
    for (const PriceTag& tag : tags)
        if (Image* face = tag.face.get())
            face->sprite = gems >= tag.price && (!tag.open || tag.open()) ? tag.affordable : tag.tooDear;
}

}  // namespace spin
