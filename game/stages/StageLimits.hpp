#pragma once
// What a stage may ask of the game, and the one way stage fields are read against it.
#include <string>
#include <type_traits>

#include "game/stages/StageGeometry.hpp"
#include "platform/Fields.hpp"
#include "platform/physics/Body.hpp"

namespace spin::stage {

// The fastest launch the physics honours exactly.
inline constexpr float kMaxBallSpeed = kMaxBodySpeed;
// Slower than this, a ball crawls across the stage.
inline constexpr float kMinBallSpeed = 300.0f;
// A ball leaves the launcher's orbit with (centre - ball) x BallShootingSpeed.
inline constexpr float kMinBallFactor = kMinBallSpeed / kLauncherRadius;
inline constexpr float kMaxBallFactor = kMaxBallSpeed / kLauncherRadius;

inline constexpr float kMaxSpin = 360.0f;      // degrees per second, launcher and stage
inline constexpr float kMaxShotDelay = 10.0f;  // seconds
inline constexpr int kMaxTargets = 60;
inline constexpr int kMaxMoves = 24;  // two full rows of move icons
inline constexpr int kMaxSeconds = 600;
inline constexpr int kMaxSpeedUpStep = 90;  // degrees per second per speed-up
// The speed-up indicator has rows for 2, 3 and 4. A stage may still ask for 1 or 5: the
// indicator then shows without a row, and the taps speed nothing up.
inline constexpr int kMinSpeedUps = 1;
inline constexpr int kMaxSpeedUps = 5;

// Reads a number (float) or a whole number (int) and reports it when it lies outside
// [lo, hi]. The value read is kept: the stage checks refuse the stage, not the field.
template <class T>
T within(const Fields& f, const char* key, T fallback, T lo, T hi, const std::string& unit = "") {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, int>, "within: a number or a whole number");
    T v;
    if constexpr (std::is_same_v<T, float>)
        v = f.number(key, fallback);
    else
        v = f.integer(key, fallback);
    if (!(v >= lo && v <= hi)) {
        auto show = [](T x) {
            std::string s = std::to_string(x);
            if constexpr (std::is_same_v<T, float>) {
                s.erase(s.find_last_not_of('0') + 1);
                if (s.back() == '.') s.pop_back();
            }
            return s;
        };
        f.fieldError(key, "is " + show(v) + "; it must be from " + show(lo) + " to " + show(hi) + unit);
    }
    return v;
}

}  // namespace spin::stage
