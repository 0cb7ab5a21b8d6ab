#pragma once
// The entry scene's component. On the very first run it shows the terms panel and waits for
// the player to accept; on later runs it hides the panel at once. Then it waits
// splashDuration seconds of game time and loads "MainMenu" asynchronously.
//
//   first run   terms shown -> accept -> fade and wait at the same time -> load the menu
//   later runs  wait -> load the menu
//
// The menu's load is shown by the loading screen. Until the play scene has run in this
// process, the screen's Splash does the load (it also marks the tutorial's way in, which the
// menu's first entry leads to); after that the Splash stands aside and the load is started
// here, behind the same bar.
//
// Acceptance is flushed at once, so a player who quits during the wait is not asked again.
// The links open their address; an empty address, or one the platform refuses, shows the
// text that ships with the game in the in-game text panel instead.
#include <string>
#include <string_view>

#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Routine.hpp"

namespace spin {

class Image;
class SceneObject;
class Splash;
class TextPanel;

class StartupSplash final : public Component {
public:
    static constexpr float kTermsFadeSeconds = 0.75f;

    float splashDuration = 5.0f;
    // Scene settings: the web addresses of the two texts, for a release with a web site.
    std::string termsUrl;
    std::string privacyUrl;
    // Carries the Group whose alpha the fade takes to 0.
    Ref<SceneObject> termAndConditionPanel;

    // Beyond the design's list: the in-game text panel, and the loading screen with the bar
    // that follows the menu's load, and the Splash on it.
    Ref<TextPanel> textPanel;
    Ref<SceneObject> loadingScreen;
    Ref<Image> loadingBar;
    Ref<Splash> splash;

    Routine StartMainGame();
    void OnClickTermsOfService();
    void OnClickPrivacyPolicy();
    void OnClickTermAccept();

protected:
    void onFirstFrame() override;

private:
    void openText(const std::string& url, std::string_view titleKey, std::string_view asset);
    bool started_ = false;
};

}  // namespace spin
