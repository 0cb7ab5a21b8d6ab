// The menu's buttons: one dispatcher over a table of names, the time-mode unlock, the shop
// and its watch over the rewarded video.
#include <string>
#include <string_view>

#include "game/ads/ADManager.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/frontend/LevelChoice.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

namespace {

constexpr float kAdCheckSeconds = 1.0f;
constexpr std::string_view kStorePagePrefix = "market://details?id=";

}  // namespace

// Looks the name up in a fixed table, runs the first entry that equals it and returns; a name not
// in the table does nothing. Where clickFirst is set the click is asked for before the command
// runs, so before any scene change it starts.
void MainMenuManager::OnButtonClick(const std::string& name) {
    // The lambdas are written inside a member, so they may reach the menu's privates.
    using Run = void (*)(MainMenuManager&);
    struct Command {
        std::string_view name;
        bool clickFirst;
        Run run;
    };
    // Matched in this order, exactly; "Play" and "CountDownMode" click in the grid build.
    static constexpr Command kCommands[] = {
        {"Play", false, [](MainMenuManager& m) { m.openLevels(true); }},
        {"Home", true,
         [](MainMenuManager& m) {
             m.showPanel(m.LevelSelectionPanel, false);
             m.showPanel(m.MainPanel, true);
         }},
        {"SettingBtn", true,
         [](MainMenuManager& m) {
             m.showPanel(m.settingPanel, true);
             m.showPanel(m.MainPanel, false);
         }},
        {"SettingBack", true,
         [](MainMenuManager& m) {
             m.showPanel(m.settingPanel, false);
             m.showPanel(m.MainPanel, true);
         }},
        {"LeaderboardBtn", true,
         [](MainMenuManager& m) {
             m.showPanel(m.leaderboardPanel, true);
             m.showPanel(m.MainPanel, false);
         }},
        {"LeaderboardBack", true,
         [](MainMenuManager& m) {
             m.showPanel(m.leaderboardPanel, false);
             m.showPanel(m.MainPanel, true);
         }},
        {"LanguageBtn", true,
         [](MainMenuManager& m) {
             m.showPanel(m.languageSelectionPanel, true);
             m.showPanel(m.MainPanel, false);
         }},
        {"LanguageBack", true,
         [](MainMenuManager& m) {
             m.showPanel(m.languageSelectionPanel, false);
             m.showPanel(m.MainPanel, true);
         }},
        {"CountryFlagBtn", true,
         [](MainMenuManager& m) {
             m.showPanel(m.languageSelectionPanel, false);
             m.showPanel(m.countrySelectionPanel, true);
         }},
        {"CountryFlagBack", true,
         [](MainMenuManager& m) {
             m.showPanel(m.languageSelectionPanel, true);
             m.showPanel(m.countrySelectionPanel, false);
         }},
        {"SoundOn", false,
         [](MainMenuManager& m) {
             // The names give the state being left: SoundOn stores 0 and switches the sound off,
             // SoundOff stores 1 and switches it on.
             m.runtime().prefs().writeInt(keys::kSound, 0);
             m.setSound(false);
         }},
        // The click is asked for while the manager still sleeps, as the play scene's is.
        {"SoundOff", true,
         [](MainMenuManager& m) {
             m.runtime().prefs().writeInt(keys::kSound, 1);
             m.setSound(true);
         }},
        {"Tutorial", true,
         [](MainMenuManager& m) {
             // The choice is stored before the load, since the next scene in build order is the
             // one that plays it.
             writeTutorialChoice(m.runtime().prefs());
             m.runtime().scenes().load(m.runtime().scenes().activeBuildIndex() + 1);
         }},
        {"CountDownMode", false,
         [](MainMenuManager& m) {
             // Once unlocked the button opens the grid in time mode; until then it tries to buy
             // the mode, and a purchase opens the grid itself.
             if (m.runtime().prefs().readInt(keys::kUnlockCountDownMode) == 1)
                 m.openLevels(false);
             else
                 m.unlockCountDownMode();
         }},
        {"BackShop", true,
         [](MainMenuManager& m) {
             m.showPanel(m.ShopPanel, false);
             m.showPanel(m.MainPanel, true);
             // Opening the shop set the time scale to 0, so leaving it has to set it back to 1,
             // and its watcher has no more to do.
             m.runtime().time().setTimeScale(1.0f);
             m.stopRoutine("checkAdAvailability");
         }},
        {"Shop", true,
         [](MainMenuManager& m) {
             m.showPanel(m.MainPanel, false);
             m.showPanel(m.ShopPanel, true);
             // One watcher, however often the shop is opened.
             m.stopRoutine("checkAdAvailability");
             m.startRoutine("checkAdAvailability", m.checkAdAvailability());
             m.runtime().time().setTimeScale(0.0f);
         }},
        {"RewardedAd", false,
         [](MainMenuManager&) {
             // Without an ad manager the button does nothing.
             if (ADManager* ads = ADManager::Instance()) ads->ShowRewardedVideo();
         }},
        {"BuyInvincibilityWithGems", false, [](MainMenuManager& m) { m.buyInvincibility(); }},
        {"RateUs", false,
         [](MainMenuManager& m) {
             const std::string& id = m.runtime().device().appIdentifier();
             // The store address is the prefix followed by the app's own identifier, so nothing
             // here has to name the app.
             m.OpenLink(std::string(kStorePagePrefix) + id);
             m.runtime().log().info(id);
         }},
        {"ChooseStartupLanguage", true,
         [](MainMenuManager& m) {
             m.showPanel(m.chooseStartupLanguage, false);
             m.showPanel(m.howToPlay, true);
         }},
        {"HowToPlay", true, [](MainMenuManager& m) { m.startTutorialLoad(); }},
        {"HowToPlayTimeMode", true, [](MainMenuManager& m) { m.showPanel(m.howToPlayTimeMode, false); }},
        // The stage editor, a scene of its own.
        {"Create", true, [](MainMenuManager& m) { m.runtime().scenes().load("Editor"); }},
        {"MyStages", true,
         [](MainMenuManager& m) {
             // Opens the same scene as Create; the flag is what tells the two apart, so it has to
             // be stored before the load.
             m.runtime().prefs().writeInt(keys::kEditorShowsStages, 1);
             m.runtime().scenes().load("Editor");
         }},
    };
    for (const Command& command : kCommands) {
        if (command.name != name) continue;
        if (command.clickFirst) click();
        command.run(*this);
        return;
    }
}

// Gems equal to the price are enough and leave 0. The price is taken and the unlock stored before
// any panel changes, so the next press of CountDownMode goes straight to the grid. A purchase ends
// with the grid opened in time mode and the how-to-play panel switched on.
void MainMenuManager::unlockCountDownMode() {
    Preferences& prefs = runtime().prefs();
    const int gems = prefs.readInt(keys::kGems);
    if (gems < kCountDownModePrice) return;  // silently: no sound, no message
    prefs.writeInt(keys::kGems, gems - kCountDownModePrice);
    prefs.writeInt(keys::kUnlockCountDownMode, 1);
    showCountDownLock(true);
    refreshGems();
    showPanel(howToPlayTimeMode, true);
    openLevels(false);
}

// The click comes only after the gem check, which is why the table entry does not ask for it. A
// purchase raises both counters by one from their stored values, so 2 and 2 become 3 and 3 and
// earlier purchases add up.
void MainMenuManager::buyInvincibility() {
    Preferences& prefs = runtime().prefs();
    const int gems = prefs.readInt(keys::kGems);
    if (gems < kInvincibilityPrice) return;
    click();
    prefs.writeInt(keys::kGems, gems - kInvincibilityPrice);
    refreshGems();
    prefs.writeInt(keys::kInvincibility, prefs.readInt(keys::kInvincibility) + 1);
    prefs.writeInt(keys::kInvincibilityTime, prefs.readInt(keys::kInvincibilityTime) + 1);
}

void MainMenuManager::showHowToPlay() {
    click();
    showPanel(howToPlay, true);
}

// Starts the same tutorial as the Tutorial button, but loads the scene asynchronously so that
// showLoading can follow it.
void MainMenuManager::startTutorialLoad() {
    writeTutorialChoice(runtime().prefs());
    auto load = runtime().scenes().loadAsync(runtime().scenes().activeBuildIndex() + 1);
    showLoading(load);
}

// Never ends by itself: BackShop stops it by name, and Shop stops an earlier one before starting
// another. The ad manager is looked up anew on each pass, so the button appears within about a
// second of a video becoming available and hides when there is no manager or no video.
Routine MainMenuManager::checkAdAvailability() {
    for (;;) {
        ADManager* ads = ADManager::Instance();
        showPanel(rewardedVideoADBtn, ads && ads->isRewardedVideoAvailable());
        // Real time: the shop holds the menu at time scale 0.
        co_await WaitRealSeconds{kAdCheckSeconds};
    }
}

}  // namespace spin
