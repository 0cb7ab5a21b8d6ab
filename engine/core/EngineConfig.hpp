#pragma once
#include <cstdint>
#include <string>

#include "platform/Scene.hpp"

namespace spin {

struct EngineConfig {
    std::string dataFolder;   // persistent data folder; created when missing
    std::string assetFolder;  // packaged assets
    std::string appIdentifier = "com.spinshot.game";
    uint64_t seed = 1;
    SceneList scenes;
    bool echoLog = true;      // console log to standard error
    // Called once after the engine is up, before scene 0 is built (registers sprites, ...).
    std::function<void(Runtime&)> onStart;
};

}  // namespace spin
