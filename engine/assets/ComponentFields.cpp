/*
 * Resolves references between objects of one template copy, putting off the look-up until the copy
 * is built, because the target may not exist yet when the field is read.
 */
#include "engine/assets/ComponentFields.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/EngineAccess.hpp"
#include "platform/SceneObject.hpp"

namespace spin::fields {

// "../Panel/Ok" goes to the parent, then to its child Panel, then to Ok. Empty parts and "." stay
// put, so an empty path gives `from` itself.
SceneObject* findByPath(SceneObject& from, const std::string& path) {
    SceneObject* at = &from;
    size_t start = 0;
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

void reference(SceneObject& object, const std::string& key, const std::string& path, const std::string& who,
               const char* what, std::function<bool(SceneObject&)> set) {
    Engine& engine = EngineAccess::engine(object);
    Ref<SceneObject> from(&object);
    engine.afterBuild([&engine, from, key, path, who, what, set = std::move(set)] {
        SceneObject* o = from.get();
        // The object may have been destroyed before the build ended; then there is nothing to set
        // or report.
        if (!o) return;
        SceneObject* target = findByPath(*o, path);
        const std::string why =
            !target ? "which is no object of the copy from there" : std::string("which has no ") + what;
        // `set` answers false when the target lacks what the field wants.
        if (target && set(*target)) return;
        engine.log().error("template: " + who + ": \"" + key + "\" names \"" + path + "\", " + why +
                           "; left unset");
    });
}

}  // namespace spin::fields
