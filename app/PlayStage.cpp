#include "app/PlayStage.hpp"

#include "engine/core/Engine.hpp"
#include "game/editor/PlayerStages.hpp"
#include "game/editor/StageImport.hpp"
#include "game/scenes/SceneList.hpp"

namespace spin {

int importForPlay(const std::string& file, const std::string& dataFolder,
                  const std::vector<std::string>& assetDirs, std::string* error) {
    EngineConfig config;
    // Nothing of this engine is kept: it only runs the checks.
    config.dataFolder = "/dev/null/spinshot-check";
    config.assetOverlays = assetDirs;
    config.echoLog = false;
    config.scenes = {{"Check", [](Scene&, Runtime&) {}}};
    config.onStart = registerGameAssets;
    Engine checks(std::move(config));
    checks.start();
    PlayerStages stages(dataFolder, checks.log());
    const int id = importStage(checks, stages, file, error);
    checks.step();  // what the checks built goes at the end of a frame
    return id;
}

}  // namespace spin
