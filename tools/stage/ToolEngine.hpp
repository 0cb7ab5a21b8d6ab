#pragma once
// The engine the stage tools read stage files with: the game's assets and stage components,
// a scene of its own that holds nothing, and a data folder that is gone when the tool ends.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Engine.hpp"
#include "game/scenes/SceneList.hpp"

namespace spin::tool {

// The packaged assets the tools read: the build's own, or, for the stage tool installed with
// the game (its stage judge), the game's.
inline std::string packagedAssets() {
    std::error_code ec;
    if (std::filesystem::is_directory(SPIN_STAGE_ASSET_DIR, ec)) return SPIN_STAGE_ASSET_DIR;
    return AssetStore::defaultFolder("/proc/self/exe");
}

class ScratchFolder {
public:
    ScratchFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "spinshot-stage-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline EngineConfig configFor(const std::string& data, const std::vector<std::string>& assets) {
    EngineConfig config;
    config.dataFolder = data;
    config.assetFolder = packagedAssets();
    config.assetOverlays = assets;
    config.echoLog = false;
    config.scenes = {{"Stage", [](Scene&, Runtime&) {}}};
    config.onStart = registerGameAssets;
    return config;
}

}  // namespace spin::tool
