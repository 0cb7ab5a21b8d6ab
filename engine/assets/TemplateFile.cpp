#include "engine/assets/TemplateFile.hpp"

#include <nlohmann/json.hpp>

#include "platform/Log.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

using json = nlohmann::json;

namespace {

bool readVec2(const json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

// Deeper trees than this are no stage anyone authored, and would exhaust the stack.
constexpr int kMaxDepth = 64;

bool decode(const json& j, TemplateNode& node, std::string& error, const std::string& where, int depth = 0) {
    if (depth > kMaxDepth) {
        error = where + " is nested more than " + std::to_string(kMaxDepth) + " levels deep";
        return false;
    }
    if (!j.is_object()) {
        error = where + " is not an object";
        return false;
    }
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
        error = where + " has no \"name\" text";
        return false;
    }
    node.name = name->get<std::string>();
    const std::string here = where + " \"" + node.name + "\"";
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) { error = here + ": \"tag\" must be a text"; return false; }
        node.tag = it->get<std::string>();
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) { error = here + ": \"active\" must be true or false"; return false; }
        node.active = it->get<bool>();
    }
    if (auto it = j.find("position"); it != j.end() && !readVec2(*it, node.position)) {
        error = here + ": \"position\" must be [x, y]";
        return false;
    }
    if (auto it = j.find("scale"); it != j.end() && !readVec2(*it, node.scale)) {
        error = here + ": \"scale\" must be [x, y]";
        return false;
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        if (!it->is_number()) { error = here + ": \"rotation\" must be a number"; return false; }
        node.rotation = it->get<float>();
    }
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) { error = here + ": \"components\" must be a list"; return false; }
        for (const json& c : *it) {
            auto type = c.is_object() ? c.find("type") : c.end();
            if (!c.is_object() || type == c.end() || !type->is_string()) {
                error = here + ": every component needs a \"type\" text";
                return false;
            }
            node.components.push_back({type->get<std::string>(), c});
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) { error = here + ": \"children\" must be a list"; return false; }
        for (const json& c : *it) {
            TemplateNode child;
            if (!decode(c, child, error, here + " child", depth + 1)) return false;
            node.children.push_back(std::move(child));
        }
    }
    return true;
}

class JsonFields final : public Fields {
public:
    JsonFields(const json& j, Log& log, std::string where) : j_(j), log_(log), where_(std::move(where)) {}

    bool has(std::string_view key) const override { return j_.contains(key); }
    float number(std::string_view key, float fallback) const override {
        auto* v = find(key);
        if (!v) return fallback;
        if (v->is_number()) return v->get<float>();
        wrongType(key, "a number");
        return fallback;
    }
    int integer(std::string_view key, int fallback) const override {
        auto* v = find(key);
        if (!v) return fallback;
        if (v->is_number_integer()) return v->get<int>();
        wrongType(key, "a whole number");
        return fallback;
    }
    bool flag(std::string_view key, bool fallback) const override {
        auto* v = find(key);
        if (!v) return fallback;
        if (v->is_boolean()) return v->get<bool>();
        wrongType(key, "true or false");
        return fallback;
    }
    std::string text(std::string_view key, std::string_view fallback) const override {
        auto* v = find(key);
        if (!v) return std::string(fallback);
        if (v->is_string()) return v->get<std::string>();
        wrongType(key, "a text");
        return std::string(fallback);
    }
    Vec2 vec2(std::string_view key, Vec2 fallback) const override {
        auto* v = find(key);
        if (!v) return fallback;
        Vec2 out;
        if (readVec2(*v, out)) return out;
        wrongType(key, "[x, y]");
        return fallback;
    }
    Color color(std::string_view key, Color fallback) const override {
        auto* v = find(key);
        if (!v) return fallback;
        if (v->is_string()) {
            const std::string s = v->get<std::string>();
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                uint32_t value = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
                if (s.size() == 7) value = (value << 8) | 0xff;
                return Color::hex(value);
            }
        }
        wrongType(key, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return fallback;
    }
    std::vector<Vec2> points(std::string_view key) const override {
        std::vector<Vec2> out;
        auto* v = find(key);
        if (!v) return out;
        if (v->is_array()) {
            for (const json& p : *v) {
                Vec2 q;
                if (!readVec2(p, q)) { wrongType(key, "a list of [x, y]"); return {}; }
                out.push_back(q);
            }
            return out;
        }
        wrongType(key, "a list of [x, y]");
        return out;
    }
    std::vector<std::string> texts(std::string_view key) const override {
        std::vector<std::string> out;
        auto* v = find(key);
        if (!v) return out;
        if (v->is_array()) {
            for (const json& t : *v) {
                if (!t.is_string()) { wrongType(key, "a list of texts"); return {}; }
                out.push_back(t.get<std::string>());
            }
            return out;
        }
        wrongType(key, "a list of texts");
        return out;
    }
    void error(std::string_view message) const override { log_.error(where_ + ": " + std::string(message)); }

private:
    const json* find(std::string_view key) const {
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    void wrongType(std::string_view key, const char* expected) const {
        error("field \"" + std::string(key) + "\" must be " + expected + "; using its default");
    }
    const json& j_;
    Log& log_;
    std::string where_;
};

}  // namespace

std::unique_ptr<TemplateNode> parseTemplateNode(const std::string& text, std::string* error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "not valid JSON";
        return nullptr;
    }
    auto node = std::make_unique<TemplateNode>();
    std::string why;
    if (!decode(j, *node, why, "root")) {
        if (error) *error = why;
        return nullptr;
    }
    return node;
}

void buildFromNode(const TemplateNode& node, SceneObject& object,
                   const std::unordered_map<std::string, ComponentFactory>& factories, Log& log,
                   const std::string& origin) {
    object.setName(node.name);
    object.setTag(node.tag);
    object.setLocalPosition(node.position);
    object.setLocalRotation(node.rotation);
    object.setLocalScale(node.scale);
    object.setActive(node.active);
    for (const ComponentDef& def : node.components) {
        auto it = factories.find(def.type);
        if (it == factories.end()) {
            log.error(origin + ": object \"" + node.name + "\" names the unknown component type \"" + def.type +
                      "\"; skipped");
            continue;
        }
        JsonFields view(def.fields, log, origin + ": " + node.name + "/" + def.type);
        it->second(object, view);
    }
    for (const TemplateNode& child : node.children) {
        SceneObject* c = object.runtime().create(child.name, &object);
        buildFromNode(child, *c, factories, log, origin);
    }
}

}  // namespace spin
