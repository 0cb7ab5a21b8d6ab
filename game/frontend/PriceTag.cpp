/*
 * Gives each tag's living face the sprite and tint that match the balance.
 */
#include "game/frontend/PriceTag.hpp"

#include "platform/ui/Image.hpp"

namespace spin {

void showPriceTags(const std::vector<PriceTag>& tags, int32_t gems) {
    for (const PriceTag& tag : tags)
        if (Image* face = tag.face.get()) {
            // The price itself is enough: 150 gems pay 150, while 149 fail without calling open.
            const bool pays = gems >= tag.price && (!tag.open || tag.open());
            face->sprite = pays ? tag.affordable : tag.tooDear;
            face->color = pays ? tag.affordableTint : tag.tooDearTint;
        }
}

}  // namespace spin
