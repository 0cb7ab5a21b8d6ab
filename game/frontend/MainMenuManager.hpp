#pragma once
// The main menu's component, the one of the "MainMenu" scene. It owns the menu's panels and
// buttons; every menu button sends its name to OnButtonClick.
//
// Its work is spread over a few files by concern:
//   MainMenuManager.cpp    creation, the first frame, the gem labels, the gem credit, links
//   MainMenuButtons.cpp    OnButtonClick, the time-mode unlock, the shop and its watcher
//   MainMenuLevels.cpp     the level grid: opening, Delay, DelayCountDown, SnapTo, OnLevelClick
//   MainMenuName.cpp       OnEndEditPlayerName
//   MainMenuLanguage.cpp   the language buttons
//
// Every scene reference below is set by the menu scene's builder (scenes/menu/) and never by
// this code. Calls out to the leaderboard and the ad manager go through their instances and
// do nothing while those do not exist.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/frontend/PriceTag.hpp"
#include "platform/Assets.hpp"
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Ref.hpp"
#include "platform/Routine.hpp"
#include "platform/Template.hpp"

namespace spin {

class Button;
class Image;
class InputField;
class RectTransform;
class SceneLoad;
class SceneObject;
class ScrollView;
class Text;

class MainMenuManager : public Component {
public:
    // The menu of the scene that is loaded now; absent outside the menu scene.
    static Ref<MainMenuManager> instance;

    // Prices in gems.
    static constexpr int kCountDownModePrice = 300;
    static constexpr int kInvincibilityPrice = 150;

    // ---- Scene references (in the order the menu's design lists them) ----
    Ref<SceneObject> MainPanel;
    // Child 0 shows only for normal mode, child 1 only for time mode.
    Ref<SceneObject> LevelSelectionPanel;
    // Child 0 holds the level buttons, one per level, in level order.
    Ref<SceneObject> Levels;
    Ref<SceneObject> languageSelectionPanel;
    Ref<SceneObject> countrySelectionPanel;
    Ref<SceneObject> settingPanel;
    Ref<SceneObject> chooseStartupLanguage;
    Ref<SceneObject> howToPlay;
    Ref<SceneObject> howToPlayTimeMode;
    Ref<Text> GemsText;
    Ref<Text> GemsText2;
    // Children 0 and 1 show only while time mode is locked, child 2 only once it is open.
    Ref<Button> CountDownBtn;
    Ref<Button> SoundOn;
    Ref<Button> SoundOff;
    Sprite countDownLockedSprite;
    Sprite countDownUnlockedSprite;
    // Its object's first child holds one item per level, in level order (the snap targets).
    Ref<ScrollView> levelScroll;

    // Language buttons of the language panel and of the start-up chooser, in language-index
    // order (localisation/LanguageCodes.hpp): each list needs all six.
    std::vector<Ref<SceneObject>> languageBtns;
    std::vector<Ref<SceneObject>> languageBtnsStartup;

    // Scene settings, development switches applied on every menu start: lockAllStages
    // removes all progress (and wins when both are on), unlockAllStages opens everything
    // with three stars.
    bool lockAllStages = false;
    bool unlockAllStages = false;

    // The leaderboard panel's pieces, filled and shown by the leaderboard views.
    Ref<SceneObject> mainLeaderboardEntry;
    Template leaderboardEnteryTemplate;
    Ref<SceneObject> leaderboardEnteriesParent;
    Ref<SceneObject> leaderboardLoadingScreen;
    // Carries the leaderboard component (LeaderboardLogin.hpp).
    Ref<SceneObject> leaderboardPanel;
    Sprite rank2Img;
    Sprite rank3Img;

    Ref<InputField> playerNameInputField;
    Ref<SceneObject> ShopPanel;
    // Shown only while the ad manager has a rewarded video.
    Ref<SceneObject> rewardedVideoADBtn;

    // ---- Beyond the design's list ----
    // The loading screen shown while the play scene loads, and its bar, which follows an
    // asynchronous load (LoadProgress.hpp) and is full for a synchronous one.
    Ref<SceneObject> loadingScreen;
    Ref<Image> loadingBar;

    // Buttons that cost gems, greyed out while the balance is short.
    std::vector<PriceTag> priceTags;
    // The face of a level button, open and locked.
    Sprite levelOpenSprite;
    Sprite levelLockedSprite;

    // The colour of the chosen language's button.
    static constexpr Color kSelectedLanguageColor = Color::hex(0x00c7ffff);

    // ---- Operations ----
    // The one dispatcher of the menu's buttons; a name without a case does nothing.
    void OnButtonClick(const std::string& name);
    // Adds `value` to "Gems" and shows the new balance; the rewarded video credits 35 here.
    void BuyGemsWithRealMoney(int value);
    // Opens an address in the platform's browser. False (and logged) when the platform
    // refuses it; the menu goes on either way.
    bool OpenLink(std::string_view url);
    // Bound to the end of an edit of the name field: a name that breaks the rules
    // (PlayerName.hpp) is refused and the saved one comes back.
    void OnEndEditPlayerName();
    // The shop's watcher of the rewarded video; started and stopped by this name.
    Routine checkAdAvailability();

    // The level grid.
    void Delay();
    void DelayCountDown();
    Routine SnapTo(Ref<ScrollView> scroller, Ref<RectTransform> child);
    void OnLevelClick(int levelNum);

    // Bound to every language button with its name ("English", "Chinese", ...): saves the
    // language, reloads the table and recolours the buttons (MainMenuLanguage.cpp).
    void ClickToSelectLanguage(std::string_view name);
    // Whitens every language button and highlights the chosen one, in both lists.
    void changeSelectedlanguageBtnColor();

    // Opens the how-to-play panel over the main panel, with the click.
    void showHowToPlay();

    // The number of level buttons: the game's level count.
    int levelCount() const;

    // These outlive the menu scene: they carry what happened elsewhere into the next menu
    // start (the splash has been shown; the player came home from a level of that mode).
    static bool DestroySplash;
    static bool normalModeHomePressed;
    static bool timeModeHomePressed;

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    void click();
    void showPanel(const Ref<SceneObject>& panel, bool shown);
    // Writes the balance into both gem labels and greys out what it cannot buy.
    void refreshGems();
    void showCountDownLock(bool unlocked);
    void applyDevelopmentSwitches();
    void unlockCountDownMode();
    void buyInvincibility();
    // "HowToPlay": the tutorial, loaded asynchronously behind the loading screen.
    void startTutorialLoad();
    void showLoading(std::shared_ptr<SceneLoad> load);
    void setSound(bool on);
    // Opens the grid of a mode (the "Play" and "CountDownMode" cases).
    void openLevels(bool normalMode);
    void buildGrid(bool normalMode);
    Button* levelButton(int index) const;
    void login();
};

}  // namespace spin
