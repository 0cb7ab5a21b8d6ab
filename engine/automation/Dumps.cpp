/*
 * Turns preferences and the loaded scenes into indented JSON text. For each live component,
 * componentFields looks up a dump function in the asset store and lets it write through
 * JsonFields; components without one are skipped. dumpScenes nests those fields inside the object
 * tree, while dumpState walks the same tree and regroups them by component type. The JSON type
 * keeps keys in the order they were inserted, so the order of the assignments here is the order in
 * the output.
 */
#include "engine/automation/Dumps.hpp"

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Engine.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

using json = nlohmann::ordered_json;

namespace {

// Collects a component's fields into a JSON object, in the order its table gives them.
class JsonFields final : public FieldWriter {
public:
    explicit JsonFields(json& out) : out_(out) {}
    void field(std::string_view name, int32_t value) override { out_[std::string(name)] = value; }
    void field(std::string_view name, float value) override {
        // JSON has no infinities or NaN; such a value shows as null.
        if (std::isfinite(value))
            out_[std::string(name)] = value;
        else
            out_[std::string(name)] = nullptr;
    }
    void field(std::string_view name, bool value) override { out_[std::string(name)] = value; }
    void field(std::string_view name, std::string_view value) override { out_[std::string(name)] = value; }

private:
    // Borrowed, not owned: the object written to must outlive this writer, as the local in
    // componentFields does.
    json& out_;
};

// The dumped components of one object (those whose field table says so), each by its type.
json componentFields(Engine& engine, const SceneObject& o) {
    // Starts as an explicit object, so a result with no components is {} and not null.
    json out = json::object();
    for (auto& c : o.components()) {
        if (!c->alive()) continue;
        const AssetStore::Dumped* dumped = engine.assetStore().dumpOf(c->componentClassKey());
        if (!dumped) continue;
        json fields = json::object();
        JsonFields writer(fields);
        dumped->dump(*c, writer);
        out[dumped->type] = std::move(fields);
    }
    return out;
}

std::string pathOf(const SceneObject& o) {
    return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

// The library's default error handler throws on text that is not valid UTF-8, hence the replace
// mode.
std::string text(const json& j) { return j.dump(2, ' ', false, json::error_handler_t::replace) + "\n"; }

}  // namespace

std::string dumpPreferences(const Preferences& prefs) {
    json out = json::object();
    prefs.forEach([&](const Preferences::Entry& e) {
        if (e.isText)
            out[e.key] = e.text;
        else
            out[e.key] = e.number;
    });
    // A damaged text must not stop the dump: bad bytes come out as replacement characters.
    return text(out);
}

std::string dumpScenes(Engine& engine) {
    // Held in a std::function so that the lambda can call itself for the children.
    std::function<json(const SceneObject&)> node = [&](const SceneObject& o) {
        json j;
        j["name"] = o.name();
        j["tag"] = o.tag();
        j["active"] = o.activeSelf();
        if (const Text* t = o.get<Text>()) j["text"] = t->text();
        // An object with nothing to dump gets no "components" key at all, while "children" is
        // written even when empty.
        if (json fields = componentFields(engine, o); !fields.empty()) j["components"] = std::move(fields);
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
    return text(scenes);
}

std::string dumpState(Engine& engine) {
    json out = json::object();
    std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
        // A dead object ends the walk here, so nothing below it is listed either.
        if (!o.alive()) return;
        const json found = componentFields(engine, o);
        for (auto it = found.begin(); it != found.end(); ++it) {
            json entry = json::object();
            entry["object"] = pathOf(o);
            // The list is flat and does not show the parents' state, so this takes activity
            // through the whole hierarchy, where dumpScenes gives each object's own flag.
            entry["active"] = o.activeInHierarchy();
            for (auto f = it->begin(); f != it->end(); ++f) entry[f.key()] = *f;
            // The first entry of a type finds a null value here, which push_back turns into an
            // array.
            out[it.key()].push_back(std::move(entry));
        }
        for (auto& c : o.children()) visit(*c);
    };
    for (Scene* s : engine.loadedScenes())
        for (auto& r : s->roots()) visit(*r);
    return text(out);
}

}  // namespace spin
