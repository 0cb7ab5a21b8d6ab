/*
 * Copies the source object's sprite and label text onto this object, each only where both carry
 * the component; without a source it changes nothing.
 */
#include "game/ui/Mirror.hpp"

#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

void Mirror::copy() {
    const SceneObject* from = source_.get();
    if (!from) return;
    if (const Image* a = from->get<Image>())
        if (Image* b = object().get<Image>()) b->sprite = a->sprite;
    if (const Text* a = from->get<Text>())
        if (Text* b = object().get<Text>(); b && b->text() != a->text()) b->setText(a->text());
}

}  // namespace spin
