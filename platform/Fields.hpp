#pragma once
// The fields of one component in a template file, for the factory that builds it.
// Every read takes the value to use when the field is absent or of the wrong type. A wrong
// type, and a field that the factory never looks at (an unknown field), are problems of the
// template: logged with the file and the field's JSON path, or handed to the problem sink
// (Assets::setProblemSink).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.hpp"

namespace spin {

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
    // A problem with this component's data as a whole, or with one field's value (out of
    // range, an unknown name, ...), reported with the file and the JSON path.
    virtual void error(std::string_view message) const = 0;
    virtual void fieldError(std::string_view key, std::string_view message) const = 0;
};

// Adds a component of one type to `object` from its fields.
using ComponentFactory = std::function<void(SceneObject& object, const Fields& fields)>;

}  // namespace spin
