#pragma once
// The game's own scenes on the real house network, for the advert tests: the entry scene,
// the menu and the play scene on the fixture stages, with the network's settings chosen by
// the test. Frames are run by hand; the network times everything in the engine's real time,
// so a test waits by running frames.
//
//   AdsGame g;                   // every load fills, after the network's load time
//   g.toMenu();
//   g.toLevel();                 // the level grid's choice: the advert timer starts
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiSystem.hpp"
#include "game/ads/ADManager.hpp"
#include "game/ads/house/HouseNetwork.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/scenes/SceneList.hpp"
#include "tests/support/Harness.hpp"

namespace spin::test {

// The network as players get it, but filling every load: the tests decide what fails.
inline HouseSettings alwaysFills() {
    HouseSettings s;
    s.fillRate = 1.0f;
    return s;
}

class AdsGame {
public:
    // `language`: the game's code of the language to play in; empty: the default.
    explicit AdsGame(HouseSettings settings = alwaysFills(), std::string language = {}) {
        MainMenuManager::normalModeHomePressed = false;
        MainMenuManager::timeModeHomePressed = false;
        HarnessOptions o;
        o.scenes = gameScenes();
        o.onStart = [language](Runtime& rt) {
            registerGameAssets(rt);
            if (!language.empty()) rt.prefs().writeText(keys::kLanguage, language);
        };
        o.assetOverlays = {std::string(SPIN_SOURCE_DIR) + "/tests/fixtures/play"};
        o.adNetwork = [this, settings](Runtime& rt, AdNetworkEvents& events) {
            auto n = std::make_unique<HouseNetwork>(rt, events, settings);
            network_ = n.get();
            return n;
        };
        harness_ = std::make_unique<Harness>(std::move(o));
        harness_->engine().log().addListener([this](LogLevel, std::string_view line) {
            lines_.push_back({harness_->runtime().time().unscaledTime(), std::string(line)});
        });
    }

    Harness& h() { return *harness_; }
    Runtime& rt() { return harness_->runtime(); }
    HouseNetwork& network() { return *network_; }
    ADManager& ads() {
        ADManager* a = ADManager::Instance();
        EXPECT_NE(a, nullptr) << "no ad manager";
        return *a;
    }
    Controller& play() {
        Controller* c = Controller::instance.get();
        EXPECT_NE(c, nullptr) << "no play scene";
        return *c;
    }
    int gems() { return rt().prefs().readInt(keys::kGems); }
    float timeScale() { return rt().time().timeScale(); }

    // Opens the menu, as the entry scene does once the terms are accepted, past the first
    // entry's language chooser, and runs its first frame. `setUp` changes the scene settings
    // of the menu's ad manager before that, as the scene's author would.
    void toMenu(const std::function<void(ADManager&)>& setUp = {}) {
        rt().prefs().writeText(keys::kFirstTimeEnterToGameD, "No");
        rt().scenes().load("MainMenu");
        h().frame();  // carried out at the end of this frame
        ASSERT_EQ(rt().scenes().activeName(), "MainMenu");
        if (setUp) setUp(ads());
        h().frame();
    }
    // From the menu, stage 1 in normal mode, through the level grid.
    void toLevel() {
        click("Play");
        click("Level1");
        h().frame();  // the play scene's first frame
        ASSERT_EQ(rt().scenes().activeName(), "GamePlay");
    }
    // Presses the button that sends `command`, then runs a frame, as a script's click does.
    void click(std::string_view command) {
        std::string error;
        ASSERT_TRUE(h().engine().ui().click(command, &error)) << error;
        h().frame();
    }
    // Game time passes only while the time scale is above 0; this is real time.
    void run(double seconds) { h().run(seconds); }

    // Console lines so far that contain `piece`, with the real time each was written at.
    std::vector<double> when(std::string_view piece) const {
        std::vector<double> out;
        for (auto& [t, l] : lines_)
            if (l.find(piece) != std::string::npos) out.push_back(t);
        return out;
    }
    int logged(std::string_view piece) const { return static_cast<int>(when(piece).size()); }

private:
    std::unique_ptr<Harness> harness_;
    HouseNetwork* network_ = nullptr;
    std::vector<std::pair<double, std::string>> lines_;
};

}  // namespace spin::test
