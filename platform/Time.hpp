#pragma once
// Frame time. The engine advances in fixed steps of unscaled time; game time is that step
// scaled by the time scale (0 freezes everything that follows game time).
#include <cmath>
#include <cstdint>

namespace spin {

class Time {
public:
    static constexpr double kStep = 1.0 / 60.0;

    float deltaTime() const { return static_cast<float>(kStep * timeScale_); }
    float unscaledDeltaTime() const { return static_cast<float>(kStep); }
    float timeScale() const { return timeScale_; }
    // Negative, infinite and NaN scales read as 0: the game stands still rather than breaking.
    void setTimeScale(float s) { timeScale_ = s > 0.0f && std::isfinite(s) ? s : 0.0f; }
    double time() const { return gameTime_; }
    double unscaledTime() const { return realTime_; }
    int64_t frameCount() const { return frames_; }

private:
    friend class EngineAccess;
    float timeScale_ = 1.0f;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    int64_t frames_ = 0;
};

}  // namespace spin
