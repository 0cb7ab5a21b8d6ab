#pragma once
// How each type of field of a field table (FieldTable.hpp) is read from a template file, the
// numbers its bounds are checked on, and how a value reads in a problem.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Assets.hpp"
#include "platform/Fields.hpp"
#include "platform/Math.hpp"

namespace spin {

namespace fieldio {

// How each type of field is read from a file. Each keeps `v` when the file's value is of the
// wrong type (Fields reports that).
inline void read(const Fields& f, std::string_view k, int32_t& v) { v = f.integer(k, v); }
inline void read(const Fields& f, std::string_view k, float& v) { v = f.number(k, v); }
inline void read(const Fields& f, std::string_view k, bool& v) { v = f.flag(k, v); }
inline void read(const Fields& f, std::string_view k, std::string& v) { v = f.text(k, v); }
inline void read(const Fields& f, std::string_view k, Vec2& v) { v = f.vec2(k, v); }
inline void read(const Fields& f, std::string_view k, Color& v) { v = f.color(k, v); }
inline void read(const Fields& f, std::string_view k, Range& v) {
    const Vec2 p = f.vec2(k, {v.min, v.max});
    v = {p.x, p.y};
}
inline void read(const Fields& f, std::string_view k, std::vector<Vec2>& v) { v = f.points(k); }
inline void read(const Fields& f, std::string_view k, std::vector<std::string>& v) { v = f.texts(k); }
// A collision layer's bits.
inline void read(const Fields& f, std::string_view k, uint16_t& v) {
    const int bits = f.integer(k, v);
    if (bits >= 0 && bits <= 0xffff)
        v = static_cast<uint16_t>(bits);
    else
        f.fieldError(k, "must be from 0 to 65535; using its default");
}
// A sprite by catalogue name.
inline void read(const Fields& f, std::string_view k, Sprite& v) {
    const std::string name = f.text(k, "");
    if (f.assets().hasSprite(name))
        v = f.assets().sprite(name);
    else
        f.fieldError(k, "names \"" + name + "\", which is not in the sprite catalogue");
}
// An audio clip by asset path ("Sounds/click").
inline void read(const Fields& f, std::string_view k, AudioClip& v) {
    const std::string path = f.text(k, "");
    if (const AudioClip c = f.assets().clip(path))
        v = c;
    else
        f.fieldError(k, "names the clip \"" + path + "\", which is not among the assets");
}

// The numbers a value is made of, for bounds: itself, both ends of a pair, every coordinate.
inline std::vector<double> parts(double v) { return {v}; }
inline std::vector<double> parts(Vec2 v) { return {v.x, v.y}; }
inline std::vector<double> parts(Range r) { return {r.min, r.max}; }
inline std::vector<double> parts(const std::vector<Vec2>& points) {
    std::vector<double> out;
    for (Vec2 p : points) out.insert(out.end(), {p.x, p.y});
    return out;
}
inline size_t length(const std::string& s) { return s.size(); }
template <class E>
size_t length(const std::vector<E>& list) {
    return list.size();
}

// A value as an author reads it: 30000, 0.638298, -360, 3e+38.
inline std::string show(double v) {
    if (!(std::abs(v) < 1e15)) {
        char out[32];
        std::snprintf(out, sizeof out, "%g", v);
        return out;
    }
    std::string s = std::to_string(v);
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// The value type a setter or an adder takes: the last but one parameter of (component,
// value) or (component, object, fields), the only one of a member function.
template <class F>
struct Arg : Arg<decltype(&F::operator())> {};
template <class R, class B, class A>
struct Arg<R (B::*)(A)> {
    using type = std::remove_cvref_t<A>;
};
template <class R, class L, class Obj, class A>
struct Arg<R (L::*)(Obj&, A) const> {
    using type = std::remove_cvref_t<A>;
};
template <class R, class L, class Obj, class A, class F>
struct Arg<R (L::*)(Obj&, A, const F&) const> {
    using type = std::remove_cvref_t<A>;
};

}  // namespace fieldio

}  // namespace spin
