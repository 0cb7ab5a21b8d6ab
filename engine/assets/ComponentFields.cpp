/*
 * Reads field values that need more than a plain conversion: a lookup in Assets, a range check, or
 * a path to another object. The readers return their fallback when a field is absent or unusable,
 * and report the unusable case where they check for it. reference() works in two steps: it notes
 * the path while the component is being made, then resolves it with findByPath after the build.
 */
#include "engine/assets/ComponentFields.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/EngineAccess.hpp"
#include "platform/SceneObject.hpp"

namespace spin::fields {

Range range(const Fields& f, const char* key, Range fallback) {
    const Vec2 v = f.vec2(key, {fallback.min, fallback.max});
    return {v.x, v.y};
}

Sprite sprite(Assets& assets, const Fields& f, const char* key, Sprite fallback) {
    // An absent field is normal and stays silent; only a name that was written and not found is an
    // error.
    if (!f.has(key)) return fallback;
    const std::string name = f.text(key, "");
    if (assets.hasSprite(name)) return assets.sprite(name);
    f.fieldError(key, "names \"" + name + "\", which is not in the sprite catalogue");
    return fallback;
}

AudioClip clip(Assets& assets, const Fields& f, const char* key, AudioClip fallback) {
    if (!f.has(key)) return fallback;
    const std::string path = f.text(key, "");
    const AudioClip c = assets.clip(path);
    if (!c) f.fieldError(key, "names the clip \"" + path + "\", which is not among the assets");
    return c ? c : fallback;
}

uint16_t layerBits(const Fields& f, const char* key, uint16_t fallback) {
    // Read as an int so that a value out of range is still visible; narrowed straight away, 65536
    // would turn into 0 and pass unnoticed.
    const int v = f.integer(key, fallback);
    if (v >= 0 && v <= 0xffff) return static_cast<uint16_t>(v);
    f.fieldError(key, "must be from 0 to 65535; using its default");
    return fallback;
}

SceneObject* findByPath(SceneObject& from, const std::string& path) {
    SceneObject* at = &from;
    size_t start = 0;
    // For "../Icon" the first part is ".." and start becomes 3; the second is "Icon" and start
    // becomes 8, past the size of 7, which ends the loop. An empty path runs once with an empty
    // part and gives back from itself. A step that finds nothing makes at null and stops the walk.
    while (at && start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part == "..")
            at = at->parent();
        else if (!part.empty() && part != ".")
            at = at->findChild(part);
        start = end + 1;
    }
    return at;
}

void reference(const Fields& f, SceneObject& object, const char* key, const std::string& component,
               const char* wants, std::function<bool(SceneObject&)> set) {
    if (!f.has(key)) return;
    const std::string path = f.text(key, "");
    Engine& engine = EngineAccess::engine(object);
    Ref<SceneObject> from(&object);
    // The path was read above and key is copied, so the callback does not need f. wants is kept as
    // a bare pointer and must live until then, as the string literals passed by the factories do.
    // The Ref makes the callback do nothing if the object has gone.
    engine.afterBuild([&engine, from, path, key = std::string(key), component, wants, set = std::move(set)] {
        SceneObject* o = from.get();
        if (!o) return;
        SceneObject* target = findByPath(*o, path);
        const std::string why =
            !target ? "which is no object of the copy from there" : std::string("which has no ") + wants;
        if (target && set(*target)) return;
        engine.log().error("template: \"" + o->name() + "\" " + component + ": \"" + key + "\" names \"" +
                           path + "\", " + why + "; left unset");
    });
}

}  // namespace spin::fields
