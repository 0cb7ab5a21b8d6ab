#pragma once
// How the house network behaves: how often it fills, how long a load takes, whether it
// fails. Players get "normal"; the others are for tests and demos, chosen with
// `spinshot --ads MODE` or the environment variable SPINSHOT_ADS.
//
//   mode     fill (own units)  load     loads end with
//   normal   90 %              0.5 s    an advert, or no fill
//   slow     90 %              6 s      the same, late
//   failing  0                 0.5 s    a network error, always
//   off      0                 at once  "adverts are off"; the adapter reports not ready
//
// The test units fill always unless the mode makes every load fail. Times are real time of
// the engine, which a headless run steps in fixed frames: a test waits by running frames.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spin {

struct HouseSettings {
    enum class Mode { Normal, Slow, Failing, Off };
    Mode mode = Mode::Normal;
    float fillRate = 0.9f;
    float loadSeconds = 0.5f;
    // An interstitial's close button comes after this long; a rewarded video runs this long.
    float closeDelaySeconds = 3.0f;
    float videoSeconds = 15.0f;
    // A banner on screen moves on to the next advert after this long.
    float bannerRefreshSeconds = 30.0f;
    // Seeds the network's own draws (fill), apart from the game's, so that a run's play is
    // the same with adverts or without.
    uint64_t seed = 1;

    static std::optional<HouseSettings> forMode(std::string_view name);
    // SPINSHOT_ADS when it names a mode (a bad one is reported in `error`), else normal.
    static HouseSettings fromEnvironment(std::string* error = nullptr);
    static constexpr std::string_view kEnvironmentVariable = "SPINSHOT_ADS";
    static constexpr std::string_view kModes = "normal|slow|failing|off";
};

}  // namespace spin
