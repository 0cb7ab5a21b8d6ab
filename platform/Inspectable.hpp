#pragma once
// Components that show their state to tools: "dump scene" lists the fields of every
// inspectable component with its object, and "dump state" lists only those, so that a
// script or a test can read a level's counters and outcome from outside the game.
//
// A component opts in by also deriving from Inspectable; the engine asks it for its fields
// whenever a dump is made, on the main thread, between frames.
#include <cstdint>
#include <string_view>

namespace spin {

class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    virtual void field(std::string_view name, int32_t value) = 0;
    virtual void field(std::string_view name, float value) = 0;
    virtual void field(std::string_view name, bool value) = 0;
    virtual void field(std::string_view name, std::string_view value) = 0;
    // Without these a literal or a char* would pick the bool overload.
    void field(std::string_view name, const char* value) { field(name, std::string_view(value)); }
};

class Inspectable {
public:
    virtual ~Inspectable() = default;
    // The component's type name as tools show it ("Controller", "MazeScript", ...).
    virtual std::string_view inspectName() const = 0;
    virtual void describeFields(FieldWriter& out) const = 0;
};

}  // namespace spin
