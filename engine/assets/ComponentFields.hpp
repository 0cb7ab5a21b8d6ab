#pragma once
// Readers that the engine's component factories share: ranges, sprites, clips, layer bits,
// names from a fixed list, and references to other objects of the same copy.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/Assets.hpp"
#include "platform/Fields.hpp"
#include "platform/ParticleEmitter.hpp"

namespace spin {

class SceneObject;

namespace fields {

// A [min, max] pair.
Range range(const Fields& f, const char* key, Range fallback);
// A sprite by catalogue name; a name the catalogue lacks is reported.
Sprite sprite(Assets& assets, const Fields& f, const char* key, Sprite fallback);
// An audio clip by asset path ("Sounds/click").
AudioClip clip(Assets& assets, const Fields& f, const char* key, AudioClip fallback);
// A collision layer's bits: a whole number from 0 to 65535.
uint16_t layerBits(const Fields& f, const char* key, uint16_t fallback);

// One of a fixed list of names; another name is reported and the fallback kept.
template <class E>
E choice(const Fields& f, const char* key, E fallback,
         std::initializer_list<std::pair<const char*, E>> names) {
    if (!f.has(key)) return fallback;
    const std::string got = f.text(key, "");
    std::string list;
    size_t i = 0;
    for (auto& [name, value] : names) {
        if (got == name) return value;
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(name);
        ++i;
    }
    f.fieldError(key, "must be " + list + "; using its default");
    return fallback;
}

// Another object of the same copy, by a path from `object`: child names joined by "/",
// ".." for a parent, "" or "." for the object itself ("Panel/Label", "../Icon"). It is
// looked up once the whole copy is built and handed to `set`, which says whether it has
// what it `wants` (an Image, ...); one that is not there, or lacks it, is logged, naming
// the component and the field, and the reference stays unset.
void reference(const Fields& f, SceneObject& object, const char* key, const std::string& component,
               const char* wants, std::function<bool(SceneObject&)> set);

// The object at a path (as above) from `from`; nullptr when there is none.
SceneObject* findByPath(SceneObject& from, const std::string& path);

}  // namespace fields
}  // namespace spin
