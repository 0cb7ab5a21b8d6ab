#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AdNetwork.hpp"
#include "platform/Scene.hpp"
#include "platform/Screen.hpp"
#include "platform/StageJudge.hpp"

namespace spin {

struct EngineConfig {
    std::string dataFolder;   // persistent data folder; created when missing
    std::string assetFolder;  // packaged assets
    // Further asset folders searched before the packaged one, earlier first (a player's own
    // stages, test fixtures).
    std::vector<std::string> assetOverlays;
    // Where drawn sprites are kept between runs (SpriteCache::defaultFolder() for the game);
    // empty: drawn afresh at every start.
    std::string spriteCacheFolder;
    std::string appIdentifier = "com.spinshot.game";
    uint64_t seed = 1;
    SceneList scenes;
    // The scene to start in, by name; empty (or not in the list, logged) starts at index 0.
    std::string startScene;
    bool echoLog = true;  // console log to standard error
    // The leaderboard server ("http://host:port"), over the saved setting
    // (kOnlineServerSetting); empty: the setting decides, and without one the board embedded
    // in the game, stored in the data folder.
    std::string onlineServer;
    // Called once after the engine is up, before scene 0 is built (registers sprites, ...).
    std::function<void(Runtime&)> onStart;
    // The strips along the output's edges that controls keep clear of (a notch, a system
    // bar), in output pixels.
    Insets safeInsets;
    // The advert network behind Runtime::ads(); without one every advert fails to load.
    AdNetworkFactory adNetwork;
    // The judge behind Runtime::stageJudge(); without one every judging says there is none.
    StageJudgeFactory stageJudge;
};

}  // namespace spin
