/*
 * Builds an engine from the test's options, filling empty ones with defaults, and starts it with
 * its console lines being collected. Each harness also owns a temporary folder, which serves as
 * the data folder unless the test names another and is deleted with the harness.
 */
#include "tests/support/Harness.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace spin::test {

TempFolder::TempFolder() {
    auto base = std::filesystem::temp_directory_path() / "spinshot-tests";
    std::filesystem::create_directories(base);
    // mkdtemp replaces the X's in place, so on success tmpl holds the created folder's name.
    std::string tmpl = (base / "XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : (base / "fallback").string();
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Harness::Harness(HarnessOptions options) {
    EngineConfig config;
    config.dataFolder = options.dataFolder.empty() ? temp_.path() : options.dataFolder;
    config.assetFolder = options.assetFolder.empty() ? SPIN_TEST_ASSET_DIR : options.assetFolder;
    config.assetOverlays = std::move(options.assetOverlays);
    config.seed = options.seed;
    config.echoLog = getenv("SPIN_TEST_ECHO") != nullptr;
    config.onStart = std::move(options.onStart);
    config.adNetwork = std::move(options.adNetwork);
    config.onlineServer = std::move(options.onlineServer);
    config.safeInsets = options.safeInsets;
    config.scenes =
        options.scenes.empty() ? SceneList{{"Test", [](Scene&, Runtime&) {}}} : std::move(options.scenes);
    engine_ = std::make_unique<Engine>(std::move(config));
    // Added before start(), so lines logged while starting are captured too.
    engine_->log().addListener([this](LogLevel level, std::string_view line) {
        log_.push_back(std::string(level == LogLevel::Error     ? "error: "
                                   : level == LogLevel::Warning ? "warning: "
                                                                : "") +
                       std::string(line));
    });
    engine_->start();
}

// Members go in reverse order: the engine first, while the log its listener writes to and the
// temporary folder still exist.
Harness::~Harness() = default;

bool Harness::logContains(std::string_view piece) const {
    for (auto& l : log_)
        if (l.find(piece) != std::string::npos) return true;
    return false;
}

}  // namespace spin::test
