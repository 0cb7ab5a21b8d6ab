/*
 * Turns an advert mode's name, passed in or read from the process environment, into a full set of
 * settings: it starts from the defaults and overrides only what the mode changes.
 */
#include "game/ads/house/HouseSettings.hpp"

#include <cstdlib>

namespace spin {

std::optional<HouseSettings> HouseSettings::forMode(std::string_view name) {
    HouseSettings s;
    if (name == "normal") return s;
    if (name == "slow") {
        s.mode = Mode::Slow;
        s.loadSeconds = 6.0f;
        return s;
    }
    if (name == "failing") {
        s.mode = Mode::Failing;
        s.fillRate = 0.0f;
        return s;
    }
    if (name == "off") {
        s.mode = Mode::Off;
        s.fillRate = 0.0f;
        s.loadSeconds = 0.0f;
        return s;
    }
    return std::nullopt;
}

HouseSettings HouseSettings::fromEnvironment(std::string* error) {
    const char* value = std::getenv(std::string(kEnvironmentVariable).c_str());
    if (!value || !*value) return {};
    if (auto s = forMode(value)) return *s;
    // A missing or empty variable has already returned above, so this reports only a name that
    // matched no mode.
    if (error)
        *error = std::string(kEnvironmentVariable) + "=" + value + " names no advert mode (" +
                 std::string(kModes) + "); adverts run normally";
    return {};
}

}  // namespace spin
