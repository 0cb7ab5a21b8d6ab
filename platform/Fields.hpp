#pragma once
// The fields of one component in a template file, for the factory that builds it (most
// components are read by their field table, FieldTable.hpp).
// Every read takes the value to use when the field is absent or of the wrong type. A wrong
// type, and a field that the factory never looks at (an unknown field), are problems of the
// template: logged with the file and the field's JSON path, or handed to the problem sink
// (Assets::setProblemSink).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.hpp"

namespace spin {

class Assets;
class SceneObject;

class Fields {
public:
    virtual ~Fields() = default;
    virtual bool has(std::string_view key) const = 0;
    virtual float number(std::string_view key, float fallback) const = 0;
    virtual int integer(std::string_view key, int fallback) const = 0;
    virtual bool flag(std::string_view key, bool fallback) const = 0;
    virtual std::string text(std::string_view key, std::string_view fallback) const = 0;
    virtual Vec2 vec2(std::string_view key, Vec2 fallback) const = 0;
    // "#RRGGBB" or "#RRGGBBAA".
    virtual Color color(std::string_view key, Color fallback) const = 0;
    virtual std::vector<Vec2> points(std::string_view key) const = 0;
    virtual std::vector<std::string> texts(std::string_view key) const = 0;
    // The objects of a list field (an animator's states, a state's tracks, ...), each read
    // like a component's own fields, with its own unknown fields reported. They live as long
    // as this Fields. Empty when absent; a list holding something else is reported.
    virtual std::vector<const Fields*> objects(std::string_view key) const = 0;
    // Another object of the same copy, by a path from the component's object: child names
    // joined by "/", ".." for a parent, "" or "." for the object itself ("Panel/Label",
    // "../Icon"). It is looked up once the whole copy is built and handed to `set`, which says
    // whether it has `what` the field wants (an "Image", ...); one that is not there, or lacks
    // it, is logged, naming the component and the field, and the reference stays unset.
    virtual void reference(std::string_view key, const char* what,
                           std::function<bool(SceneObject&)> set) const = 0;
    // Where sprites and clips are looked up by name.
    virtual Assets& assets() const = 0;
    // A problem with this component's data as a whole, or with one field's value (out of
    // range, an unknown name, ...), reported with the file and the JSON path.
    virtual void error(std::string_view message) const = 0;
    virtual void fieldError(std::string_view key, std::string_view message) const = 0;
};

// Takes a component's fields for "dump scene" and "dump state" (FieldTable.hpp), in order.
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    virtual void field(std::string_view name, int32_t value) = 0;
    virtual void field(std::string_view name, float value) = 0;
    virtual void field(std::string_view name, bool value) = 0;
    virtual void field(std::string_view name, std::string_view value) = 0;
    // Without these a literal or a char* would pick the bool overload.
    void field(std::string_view name, const char* value) { field(name, std::string_view(value)); }
    void field(std::string_view name, const std::string& value) { field(name, std::string_view(value)); }
};

// Adds a component of one type to `object` from its fields.
using ComponentFactory = std::function<void(SceneObject& object, const Fields& fields)>;

}  // namespace spin
