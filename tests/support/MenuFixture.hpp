#pragma once
// The game's own scenes over an asset folder whose stages the test chooses: every other
// asset is the built one. Opens the menu as the entry scene would, and reads what it shows.
//
//   MenuFixture f(30);                 // thirty one-point stages (kShippedStages: the shipped ones)
//   MainMenuManager& m = f.openMenu();
//   m.OnButtonClick("Play");
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/ui/UiSystem.hpp"
#include "game/ads/house/HouseNetwork.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/scenes/SceneList.hpp"
#include "platform/SceneObject.hpp"
#include "tests/support/Harness.hpp"

namespace spin::test {

// A stage that one shot wins: a single point at the centre.
inline std::string onePointStage(int n) {
    return R"({ "name": "Stage)" + std::to_string(n) + R"(", "tag": "Maze",
  "components": [ { "type": "MazeScript", "TotalNumberOfMoves": 1, "TotalTimeInSeconds": 3,
                    "BallShootingSpeed": 2, "ShootingBallDelay": 0.3 } ],
  "children": [ { "name": "Point", "tag": "GreenPoint", "position": [0, 0],
      "components": [ { "type": "Image", "sprite": "GreenPoint" }, { "type": "CircleCollider", "radius": 34 } ] } ] })";
}

class MenuFixture {
public:
    // Instead of a number of stages: the shipped ones.
    static constexpr int kShippedStages = -1;

    explicit MenuFixture(int stages) {
        // The flags live for the process; every test starts a fresh run.
        MainMenuManager::DestroySplash = false;
        MainMenuManager::normalModeHomePressed = false;
        MainMenuManager::timeModeHomePressed = false;
        namespace fs = std::filesystem;
        for (auto& entry : fs::directory_iterator(SPIN_TEST_ASSET_DIR))
            if (entry.path().filename() != "Stages" || stages == kShippedStages)
                fs::create_directory_symlink(entry.path(),
                                             fs::path(assets_.path()) / entry.path().filename());
        if (stages != kShippedStages) fs::create_directories(fs::path(assets_.path()) / "Stages");
        for (int n = 1; n <= stages; ++n)
            std::ofstream(fs::path(assets_.path()) / "Stages" / ("Stage" + std::to_string(n) + ".json"))
                << onePointStage(n);
        HarnessOptions o;
        o.assetFolder = assets_.path();
        o.scenes = gameScenes();
        o.onStart = registerGameAssets;
        // The house network behind the menu's ad manager, every load filling.
        HouseSettings ads;
        ads.fillRate = 1.0f;
        o.adNetwork = HouseNetwork::factory(ads);
        harness_ = std::make_unique<Harness>(std::move(o));
    }

    Harness& h() { return *harness_; }
    Runtime& rt() { return harness_->runtime(); }
    Preferences& prefs() { return rt().prefs(); }
    const std::string& activeScene() { return rt().scenes().activeName(); }

    // Loads the menu and stops before its first frame (its creation has run), so that a test
    // can change its scene settings first.
    MainMenuManager& loadMenu() {
        rt().scenes().load("MainMenu");
        h().frame();  // carried out at the end of this frame
        MainMenuManager* m = MainMenuManager::instance.get();
        EXPECT_NE(m, nullptr) << "the menu did not load";
        return *m;
    }
    // Loads the menu and runs its first frame and the layout after it.
    MainMenuManager& openMenu() {
        MainMenuManager& m = loadMenu();
        h().frames(2);
        return m;
    }

    size_t clicks() { return h().audio().plays("click.wav").size(); }
    static bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }
    bool click(const std::string& command) {
        std::string why;
        const bool ok = h().engine().ui().click(command, &why);
        EXPECT_TRUE(ok) << why;
        h().frame();
        return ok;
    }

private:
    TempFolder assets_;
    std::unique_ptr<Harness> harness_;
};

}  // namespace spin::test
