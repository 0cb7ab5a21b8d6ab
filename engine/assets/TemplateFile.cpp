/*
 * Turns template text into a tree of nodes, then builds scene objects from that tree in a separate
 * pass. Parsing scans the raw text for nesting, lets the JSON library read it and decodes the
 * objects recursively, stopping at the first broken shape. Building walks the nodes and gives each
 * known component type's factory a JsonFields view of its JSON; the view notes which keys are
 * read, so the rest can be reported afterwards. Nodes carry their own JSON pointer and copies of
 * their component JSON, so building does not need the parsed document.
 */
#include "engine/assets/TemplateFile.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/ComponentFields.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

using json = nlohmann::json;

namespace {

bool readVec2(const json& j, Vec2& out) {
    // The size is tested before the elements are touched, because indexing a const JSON array past
    // its end is undefined.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

// Deeper trees than this are no stage anyone authored, and would exhaust the stack.
constexpr int kMaxDepth = 64;
// More objects than this, and one copy of the template would stall the frame that makes it.
constexpr int kMaxObjects = 10000;
// The same bound on the text as a whole, checked before the library reads it: a value is
// copied recursively, so a list nested 100,000 levels inside one field would exhaust the
// stack wherever it is copied. Twice the object depth (each object sits in a "children"
// list) leaves room for the deepest component fields (an animator's keys).
constexpr int kMaxJsonDepth = 2 * kMaxDepth + 16;

// The byte at which the text nests deeper than kMaxJsonDepth; npos when it never does.
size_t tooDeepAt(const std::string& text) {
    int depth = 0;
    // Brackets inside strings must not count, and an escaped quote must not end a string: in
    // "a\"[" the bracket is still text.
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The limit works out at 2 * 64 + 16 = 144, so the 145th bracket open at once is the
            // one reported.
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            // Brackets are only counted, not paired by kind; malformed text is left for the parser
            // to refuse.
            --depth;
        }
    }
    return std::string::npos;
}

// The keys an object of a template file may have.
constexpr const char* kNodeKeys[] = {"name",     "tag",   "active",     "position",
                                     "rotation", "scale", "components", "children"};

// `objects` counts the objects decoded so far, across the whole file.
bool decode(const json& j, TemplateNode& node, std::string& error, const std::string& path, int& objects,
            int depth = 0) {
    // Only messages show the root as "/". node.path keeps the empty string, which is the root's
    // real JSON pointer and the prefix for the paths below it.
    const std::string where = path.empty() ? "/" : path;
    // The counter is passed by reference through the whole recursion, so siblings and cousins add
    // up: object 10,001 fails wherever it sits.
    if (++objects > kMaxObjects) {
        error = "holds more than " + std::to_string(kMaxObjects) + " objects";
        return false;
    }
    // The root is depth 0, so 64 generations below it pass. An object at depth 65 opens the 131st
    // bracket, still under the text limit of 144, so too deep a tree normally gets this message,
    // which names the object.
    if (depth > kMaxDepth) {
        error = where + " is nested more than " + std::to_string(kMaxDepth) + " levels deep";
        return false;
    }
    if (!j.is_object()) {
        error = where + " is not an object";
        return false;
    }
    node.path = path;
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
        error = where + " has no \"name\" text";
        return false;
    }
    node.name = name->get<std::string>();
    const std::string here = where + " (\"" + node.name + "\")";
    // An unknown key does not refuse the file. It is kept on the node because there is no problem
    // report here; buildFromNode passes it on.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find_if(std::begin(kNodeKeys), std::end(kNodeKeys),
                         [&](const char* k) { return it.key() == k; }) == std::end(kNodeKeys))
            node.unknownKeys.push_back(it.key());
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) {
            error = here + ": \"tag\" must be a text";
            return false;
        }
        node.tag = it->get<std::string>();
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) {
            error = here + ": \"active\" must be true or false";
            return false;
        }
        node.active = it->get<bool>();
    }
    // The test for the key comes first, so an absent position keeps the node's default and only a
    // present, malformed one fails.
    if (auto it = j.find("position"); it != j.end() && !readVec2(*it, node.position)) {
        error = here + ": \"position\" must be [x, y]";
        return false;
    }
    if (auto it = j.find("scale"); it != j.end() && !readVec2(*it, node.scale)) {
        error = here + ": \"scale\" must be [x, y]";
        return false;
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        if (!it->is_number()) {
            error = here + ": \"rotation\" must be a number";
            return false;
        }
        node.rotation = it->get<float>();
    }
    // A number such as 1e300 is valid JSON and fits a double but not a float. It is caught here,
    // before it can reach an object's transform.
    if (!std::isfinite(node.position.x) || !std::isfinite(node.position.y) || !std::isfinite(node.scale.x) ||
        !std::isfinite(node.scale.y) || !std::isfinite(node.rotation)) {
        error = here + ": placement out of range";
        return false;
    }
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) {
            error = here + ": \"components\" must be a list";
            return false;
        }
        for (const json& c : *it) {
            // `type` may only be dereferenced once the component is known to be an object that has
            // the key, hence the order of the tests below.
            auto type = c.is_object() ? c.find("type") : c.end();
            if (!c.is_object() || type == c.end() || !type->is_string()) {
                error = here + ": every component needs a \"type\" text";
                return false;
            }
            // The whole object is copied, "type" included, which is why reportUnread has to pass
            // over that key.
            node.components.push_back({type->get<std::string>(), c});
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            error = here + ": \"children\" must be a list";
            return false;
        }
        int index = 0;
        for (const json& c : *it) {
            TemplateNode child;
            // The index becomes part of the child's pointer, so the second child of the root's
            // first child is "/children/0/children/1". On failure the innermost call has already
            // set the error, and it travels up unchanged.
            if (!decode(c, child, error, path + "/children/" + std::to_string(index++), objects, depth + 1))
                return false;
            node.children.push_back(std::move(child));
        }
    }
    return true;
}

// One component's object. It remembers which keys the factory looked at, so that the keys it
// never did can be reported as unknown fields afterwards.
class JsonFields final : public Fields {
public:
    // The JSON, object, assets and report are held by reference and must outlive the view; only
    // the path and the label are its own.
    JsonFields(const json& j, SceneObject& object, Assets& assets, const ProblemReport& report,
               std::string path, std::string what)
        : j_(j),
          object_(object),
          assets_(assets),
          report_(report),
          path_(std::move(path)),
          what_(std::move(what)) {}

    // Asking counts as reading: a key tested with has() alone is no longer reported as unknown.
    bool has(std::string_view key) const override { return find(key) != nullptr; }
    float number(std::string_view key, float fallback) const override {
        auto* v = find(key);
        if (!v) return fallback;
        if (v->is_number()) {
            // Read as a double first, so that the range is checked before narrowing: 1e39 is a
            // fine double but above the largest float, and gives the fallback.
            const double d = v->get<double>();
            if (std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max())
                return static_cast<float>(d);
            fieldError(key, "is out of range; using its default");
            return fallback;
        }
        wrongType(key, "a number");
        return fallback;
    }
    int integer(std::string_view key, int fallback) const override {
        auto* v = find(key);
        if (!v) return fallback;
        // A number written with a fraction is stored as floating point, so 10.0 is refused here as
        // a wrong type while 10 passes.
        if (v->is_number_integer()) {
            // The library stores non-negative literals as unsigned, and each kind is compared in
            // its own type. Read as signed, 18446744073709551615 would turn into -1 and pass.
            if (v->is_number_unsigned() ? v->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                                        : v->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                              v->get<int64_t>() <= std::numeric_limits<int32_t>::max())
                return static_cast<int>(v->get<int64_t>());
            fieldError(key, "is out of range for a 32-bit whole number; using its default");
            return fallback;
        }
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
            // The length test guards s[0] against empty text. The digit test leaves std::stoul
            // nothing to throw on, and keeps out the signs and spaces it would otherwise accept.
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                uint32_t value = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
                // Six digits carry no alpha, so an opaque one is appended: "#FF8000" becomes
                // 0xFF8000FF.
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
                // One bad entry discards the points already gathered, so the factory gets the
                // complete list or an empty one.
                if (!readVec2(p, q)) {
                    wrongType(key, "a list of [x, y]");
                    return {};
                }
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
                if (!t.is_string()) {
                    wrongType(key, "a list of texts");
                    return {};
                }
                out.push_back(t.get<std::string>());
            }
            return out;
        }
        wrongType(key, "a list of texts");
        return out;
    }
    // The returned pointers belong to this view and die with it. The nested views sit behind
    // unique_ptr, so their addresses hold while the vector grows.
    std::vector<const Fields*> objects(std::string_view key) const override {
        std::vector<const Fields*> out;
        auto* v = find(key);
        if (!v) return out;
        if (!v->is_array() ||
            !std::all_of(v->begin(), v->end(), [](const json& e) { return e.is_object(); })) {
            wrongType(key, "a list of objects");
            return out;
        }
        for (size_t i = 0; i < v->size(); ++i) {
            // Entry 1 of "keys" in "/components/0" gets the path "/components/0/keys/1", and its
            // label ends in "keys[1]", so problems inside it name the exact entry.
            const std::string at = jsonPointer(path_, key) + "/" + std::to_string(i);
            nested_.push_back(
                std::make_unique<JsonFields>((*v)[i], object_, assets_, report_, at,
                                             what_ + " " + std::string(key) + "[" + std::to_string(i) + "]"));
            out.push_back(nested_.back().get());
        }
        return out;
    }
    void reference(std::string_view key, const char* what,
                   std::function<bool(SceneObject&)> set) const override {
        // Going through text() marks the key as read and reports a value that is not a text; the
        // empty fallback is then passed on.
        fields::reference(object_, std::string(key), text(key, ""), what_, what, std::move(set));
    }
    Assets& assets() const override { return assets_; }
    void error(std::string_view message) const override {
        report_(path_, what_ + ": " + std::string(message));
    }
    void fieldError(std::string_view key, std::string_view message) const override {
        // A factory may complain about a key it never read. Marking it here keeps reportUnread
        // from also calling it unknown.
        read_.emplace(key);
        report_(jsonPointer(path_, key), what_ + ": \"" + std::string(key) + "\" " + std::string(message));
    }

    // After the factory: every key it never asked about.
    void reportUnread() const {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (it.key() != "type" && !read_.contains(it.key()))
                report_(jsonPointer(path_, it.key()), what_ + ": unknown field \"" + it.key() + "\"");
        // Nested views exist only for lists the factory asked for. A list it ignored is reported
        // once, by its own key, without going into its entries.
        for (auto& n : nested_) n->reportUnread();
    }

private:
    // The key is noted even when it is absent. The getters are const, so read_ and nested_ have to
    // be mutable.
    const json* find(std::string_view key) const {
        read_.emplace(key);
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    void wrongType(std::string_view key, const char* expected) const {
        fieldError(key, std::string("must be ") + expected + "; using its default");
    }
    const json& j_;
    SceneObject& object_;
    Assets& assets_;
    const ProblemReport& report_;
    std::string path_;
    std::string what_;
    mutable std::set<std::string, std::less<>> read_;
    mutable std::vector<std::unique_ptr<JsonFields>> nested_;
};

}  // namespace

std::unique_ptr<TemplateNode> parseTemplateNode(const std::string& text, std::string* error) {
    // Has to come before json::parse. The offset counts from 0, so the message adds 1 to name the
    // byte as people count.
    if (const size_t at = tooDeepAt(text); at != std::string::npos) {
        if (error)
            *error = "is nested more than " + std::to_string(kMaxJsonDepth) + " levels deep (near byte " +
                     std::to_string(at + 1) + ")";
        return nullptr;
    }
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        // The byte lets an author find the slip; the library's own wording stays out of it.
        if (error) *error = "not valid JSON (near byte " + std::to_string(e.byte) + ")";
        return nullptr;
    } catch (const json::out_of_range&) {
        // 1e400, or an integer of hundreds of digits: no double holds it.
        if (error) *error = "holds a number too large to read";
        return nullptr;
    }
    auto node = std::make_unique<TemplateNode>();
    std::string why;
    int objects = 0;
    // decode needs a string to write to, while the caller's may be null, hence the local one. On
    // failure the half-filled tree is dropped with `node`.
    if (!decode(j, *node, why, "", objects)) {
        if (error) *error = why;
        return nullptr;
    }
    return node;
}

std::string jsonPointer(const std::string& path, std::string_view key) {
    std::string out = path + "/";
    for (char c : key) {
        // Escaped in one pass, so the "~" of an inserted "~1" is not escaped again: "a/b~c"
        // becomes "a~1b~0c".
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Settings come first, then components in file order, then children. A factory therefore sees its
// object named and placed, but none of the node's children yet.
void buildFromNode(const TemplateNode& node, SceneObject& object, Assets& assets,
                   const std::unordered_map<std::string, ComponentFactory>& factories,
                   const ProblemReport& report) {
    object.setName(node.name);
    object.setTag(node.tag);
    object.setLocalPosition(node.position);
    object.setLocalRotation(node.rotation);
    object.setLocalScale(node.scale);
    object.setActive(node.active);
    for (const std::string& key : node.unknownKeys)
        report(jsonPointer(node.path, key), "object \"" + node.name + "\": unknown key \"" + key + "\"");
    for (size_t i = 0; i < node.components.size(); ++i) {
        const ComponentDef& def = node.components[i];
        const std::string path = node.path + "/components/" + std::to_string(i);
        auto it = factories.find(def.type);
        // Skipping a component leaves the numbering alone: `i` is the place in the file, so the
        // pointers of later components stay right.
        if (it == factories.end()) {
            report(path + "/type", "object \"" + node.name + "\" names the unknown component type \"" +
                                       def.type + "\"; skipped");
            continue;
        }
        // The view lives for this one pass of the loop. A factory must copy what it needs and not
        // keep the Fields, nor those objects() gave it.
        JsonFields view(def.fields, object, assets, report, path, "\"" + node.name + "\" " + def.type);
        it->second(object, view);
        // Only meaningful after the factory has run; before that, every key would count as unread.
        view.reportUnread();
    }
    for (const TemplateNode& child : node.children) {
        // The child is created under its parent before it is filled. Recursion here is as deep as
        // the tree, which decode limits for parsed files.
        SceneObject* c = object.runtime().create(child.name, &object);
        buildFromNode(child, *c, assets, factories, report);
    }
}

}  // namespace spin
