#pragma once
// Small scene operations that the play scene's rules repeat: showing and hiding optional
// references, writing labels and pictures, and placing template copies.
//
// Scene references may be missing (a scene under construction, a test fixture); every
// helper treats a missing one as "nothing to do" rather than failing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Assets.hpp"
#include "platform/Ref.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/Text.hpp"

namespace spin::sceneops {

inline void setShown(SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}
inline void setShown(const Ref<SceneObject>& o, bool shown) { setShown(o.get(), shown); }
template <class C>
void setShown(const Ref<C>& component, bool shown) {
    if (C* c = component.get()) c->object().setActive(shown);
}

inline bool isShown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }

inline void setChildShown(const Ref<SceneObject>& parent, int index, bool shown) {
    if (parent) setShown(parent->child(index), shown);
}
inline void setAllChildrenShown(const Ref<SceneObject>& parent, bool shown) {
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) setShown(parent->child(i), shown);
}

template <class T>
void setText(const Ref<T>& label, std::string_view text) {
    if (T* t = label.get()) t->setText(text);
}

// The image widget of an object (stage targets and interface icons carry one).
inline Image* imageOf(SceneObject* o) { return o ? o->get<Image>() : nullptr; }
inline void setSprite(SceneObject* o, Sprite sprite) {
    if (Image* img = imageOf(o)) img->sprite = sprite;
}

// The object behind the reference, unless it is gone or going: an object collected earlier in
// this frame is gone for the rules, even though references to it answer until the frame ends.
inline SceneObject* live(const Ref<SceneObject>& ref) {
    SceneObject* o = ref.get();
    return o && !o->isBeingDestroyed() ? o : nullptr;
}

}  // namespace spin::sceneops
