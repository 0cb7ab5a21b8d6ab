#pragma once
// The game's engine as the benchmarks start it: a fresh data folder, the packaged assets,
// the game's scenes and components, the house advert network as the game has it (its banner
// is on every scene a player sees), the log kept out of the measurement.
#include <filesystem>
#include <string>
#include <utility>

#include "engine/core/Engine.hpp"
#include "game/ads/house/HouseNetwork.hpp"
#include "game/scenes/SceneList.hpp"

namespace spin::bench {

inline EngineConfig gameConfig(const std::string& data, SceneList scenes = gameScenes()) {
    std::filesystem::remove_all(data);
    EngineConfig c;
    c.dataFolder = data;
    c.assetFolder = SPIN_TEST_ASSET_DIR;
    c.echoLog = false;
    c.scenes = std::move(scenes);
    c.onStart = registerGameAssets;
    c.adNetwork = HouseNetwork::factory(HouseSettings{});
    return c;
}

}  // namespace spin::bench
