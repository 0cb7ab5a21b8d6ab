// The menu's creation and first frame, its gem labels, the gem credit and links.
#include "game/frontend/MainMenuManager.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/audio/SoundManager.hpp"
#include "game/frontend/LeaderboardLogin.hpp"
#include "game/frontend/LoadProgress.hpp"
#include "game/persistence/DataPersistance.hpp"
#include "game/persistence/DataPersistanceCountDown.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

Ref<MainMenuManager> MainMenuManager::instance;
bool MainMenuManager::DestroySplash = false;
bool MainMenuManager::normalModeHomePressed = false;
bool MainMenuManager::timeModeHomePressed = false;

namespace {

constexpr std::string_view kDefaultPlayerName = "Player1337";

}  // namespace

void MainMenuManager::onCreate() {
    // A second live menu (a copy built into the same scene) gives way to the first.
    if (MainMenuManager* other = instance.get(); other && other != this) {
        runtime().destroy(&object());
        return;
    }
    instance = this;
}

void MainMenuManager::onFirstFrame() {
    Preferences& prefs = runtime().prefs();
    Log& log = runtime().log();

    // 1-2: a restart inside the tutorial brings the player back to the how-to-play panel.
    const int restart = prefs.readInt(keys::kTutorialRestart, 0);
    log.info("TUT REST VAL " + std::to_string(restart));
    if (restart == 1) {
        log.info("RESTART TUTORIAL");
        showPanel(howToPlay, true);
        prefs.writeInt(keys::kTutorialRestart, 0);
        prefs.flush();
    }

    // 3-7: first-run defaults, the time scale, the level count, the balance.
    if (!prefs.exists(keys::kFirstTimeEnterToGameD))
        prefs.writeText(keys::kFirstTimeEnterToGameD, keys::kFirstEntry);
    if (!prefs.exists(keys::kPlayerName)) prefs.writeText(keys::kPlayerName, kDefaultPlayerName);
    runtime().time().setTimeScale(1.0f);
    const int count = levelCount();
    if (DataPersistance* d = DataPersistance::instance.get()) d->MaxLevels = count;
    if (DataPersistanceCountDown* d = DataPersistanceCountDown::instance.get()) d->MaxLevels = count;
    refreshGems();

    // 8: development switches.
    applyDevelopmentSwitches();

    // 9: sound, on for a new player.
    if (!prefs.exists(keys::kSound)) prefs.writeInt(keys::kSound, 1);
    setSound(prefs.readInt(keys::kSound) > 0);

    // 10: a new player owns one normal-mode invincibility.
    if (!prefs.exists(keys::kInvincibility)) prefs.writeInt(keys::kInvincibility, 1);
    if (!prefs.exists(keys::kInvincibilityTime)) prefs.writeInt(keys::kInvincibilityTime, 0);

    // 11-12: the time-mode button and the name field.
    showCountDownLock(prefs.readInt(keys::kUnlockCountDownMode) == 1);
    if (InputField* field = playerNameInputField.get())
        field->setTextWithoutNotify(prefs.readText(keys::kPlayerName));

    // 13: the first entry asks for a language; every other one leaves the tutorial.
    if (prefs.readText(keys::kFirstTimeEnterToGameD) == keys::kFirstEntry) {
        prefs.writeText(keys::kFirstTimeEnterToGameD, keys::kEnteredBefore);
        showPanel(chooseStartupLanguage, true);
    } else {
        prefs.writeInt(keys::kTutorial, 0);
    }

    // 14: home from a level reopens that mode's grid; time mode wins.
    if (timeModeHomePressed)
        OnButtonClick("CountDownMode");
    else if (normalModeHomePressed)
        OnButtonClick("Play");

    // 15-16.
    changeSelectedlanguageBtnColor();
    login();
}

void MainMenuManager::applyDevelopmentSwitches() {
    Preferences& prefs = runtime().prefs();
    if (lockAllStages) {
        unlockAllStages = false;
        prefs.remove(keys::kLevels);
        prefs.remove(keys::kCountDownLevels);
        prefs.remove(keys::kUnlockCountDownMode);
        return;
    }
    if (!unlockAllStages) return;
    const int count = levelCount();
    prefs.writeInt(keys::kLevels, count);
    prefs.writeInt(keys::kCountDownLevels, count);
    prefs.writeInt(keys::kUnlockCountDownMode, 1);
    if (DataPersistance* d = DataPersistance::instance.get())
        for (int i = 0; i < count; ++i) d->SaveData(i, 3);
    if (DataPersistanceCountDown* d = DataPersistanceCountDown::instance.get())
        for (int i = 0; i < count; ++i) d->SaveData(i, 3);
}

int MainMenuManager::levelCount() const {
    const SceneObject* levels = Levels.get();
    const SceneObject* buttons = levels ? levels->child(0) : nullptr;
    return buttons ? buttons->childCount() : 0;
}

void MainMenuManager::click() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBtnSound(sound->clickSound);
}

void MainMenuManager::showPanel(const Ref<SceneObject>& panel, bool shown) {
    if (SceneObject* o = panel.get()) o->setActive(shown);
}

void MainMenuManager::setSound(bool on) {
    // The button named after the current state is the one shown.
    if (Button* b = SoundOff.get()) b->object().setActive(!on);
    if (Button* b = SoundOn.get()) b->object().setActive(on);
    if (SoundManager* sound = SoundManager::instance.get()) sound->object().setActive(on);
}

void MainMenuManager::showCountDownLock(bool unlocked) {
    Button* button = CountDownBtn.get();
    if (!button) return;
    SceneObject& o = button->object();
    if (Image* img = o.get<Image>()) img->sprite = unlocked ? countDownUnlockedSprite : countDownLockedSprite;
    for (int i = 0; i < 2; ++i)
        if (SceneObject* lock = o.child(i)) lock->setActive(!unlocked);
    if (SceneObject* open = o.child(2)) open->setActive(unlocked);
}

void MainMenuManager::refreshGems() {
    const int gems = runtime().prefs().readInt(keys::kGems);
    const std::string text = std::to_string(gems);
    for (const Ref<Text>& label : {GemsText, GemsText2})
        if (Text* t = label.get()) t->setText(text);
    showPriceTags(priceTags, gems);
}

void MainMenuManager::BuyGemsWithRealMoney(int value) {
    Preferences& prefs = runtime().prefs();
    // A damaged balance near the limit saturates instead of wrapping round to a debt.
    const int64_t sum = int64_t{prefs.readInt(keys::kGems)} + value;
    prefs.writeInt(keys::kGems, static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
    refreshGems();
}

bool MainMenuManager::OpenLink(std::string_view url) {
    if (runtime().device().openAddress(url)) return true;
    runtime().log().warn("menu: the address \"" + std::string(url) + "\" could not be opened");
    return false;
}

void MainMenuManager::showLoading(std::shared_ptr<SceneLoad> load) {
    showPanel(loadingScreen, true);
    // A synchronous load is carried out at the end of this frame: nothing to wait for.
    if (Image* bar = loadingBar.get()) bar->fillAmount = load ? 0.0f : 1.0f;
    if (load) startRoutine("followLoad", followLoad(std::move(load), loadingBar));
}

void MainMenuManager::login() {
    if (LeaderboardLogin* board = LeaderboardLogin::on(leaderboardPanel)) board->SimpleLogin();
}

}  // namespace spin
