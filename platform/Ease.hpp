#pragma once
// Easing: how a value goes from one key (or a tween's start) to the next, as a function of
// the fraction of the way t in [0, 1].
//
//   Linear   evenly
//   Step     holds the first value until the next key
//   In       slow start, fast end (cubic)
//   Out      fast start, slow end (cubic)
//   InOut    slow at both ends (cubic)
//   OutBack  overshoots a little, then settles (a pop)
#include <algorithm>

namespace spin {

enum class Ease { Linear, Step, In, Out, InOut, OutBack };

constexpr float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::Step:
            return t < 1.0f ? 0.0f : 1.0f;
        case Ease::In:
            return t * t * t;
        case Ease::Out: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOut: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u * 0.5f;
        }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

}  // namespace spin
