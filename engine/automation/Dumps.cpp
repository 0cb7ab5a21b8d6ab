#include "engine/automation/Dumps.hpp"

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

using json = nlohmann::ordered_json;

std::string dumpPreferences(const Preferences& prefs) {
    json out = json::object();
    prefs.forEach([&](const Preferences::Entry& e) {
        if (e.isText) out[e.key] = e.text;
        else out[e.key] = e.number;
    });
    // A damaged text must not stop the dump: bad bytes come out as replacement characters.
    return out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string dumpScenes(Engine& engine) {
    std::function<json(const SceneObject&)> node = [&](const SceneObject& o) {
        json j;
        j["name"] = o.name();
        j["tag"] = o.tag();
        j["active"] = o.activeSelf();
        if (const Text* t = o.get<Text>()) j["text"] = t->text();
        json kids = json::array();
        for (auto& c : o.children())
            if (c->alive()) kids.push_back(node(*c));
        j["children"] = std::move(kids);
        return j;
    };
    json scenes = json::array();
    for (Scene* s : engine.loadedScenes()) {
        json js;
        js["scene"] = s->name();
        js["buildIndex"] = s->buildIndex();
        json roots = json::array();
        for (auto& r : s->roots())
            if (r->alive()) roots.push_back(node(*r));
        js["objects"] = std::move(roots);
        scenes.push_back(std::move(js));
    }
    return scenes.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace spin
