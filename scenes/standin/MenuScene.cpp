/*
 * Builds the main menu and keeps the picked stage and mode behind it. Button names arrive through
 * the scene's dispatcher at command(), which changes the stage or mode and then redraws the
 * number, stars, mode buttons and arrows from that state. On creation the component fills in
 * missing preferences, counts the stages and restores the last level. Starting a game writes the
 * choice to the preferences, flushes them and loads the play scene.
 */
#include <algorithm>
#include <string>

#include "frontend/LevelChoice.hpp"
#include "frontend/MainMenuManager.hpp"
#include "persistence/DataPersistance.hpp"
#include "persistence/DataPersistanceCountDown.hpp"
#include "persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/SharedServices.hpp"
#include "gameplay/StageLoader.hpp"
#include "scenes/standin/StandInScenes.hpp"
#include "scenes/ui/Theme.hpp"
#include "scenes/ui/UiBuilder.hpp"

namespace spin {

namespace {

// The menu stand-in's state: the stage and the mode the play button starts. Only stages
// the player has opened can be picked, as in the level grids to come.
class MenuStandIn final : public Component {
public:
    Ref<Text> stageText;
    // The stage's best result in the chosen mode.
    Ref<Image> stars[3];
    Ref<Button> normalButton, timeButton, prevButton, nextButton;

    void command(const std::string& name) {
        if (name == "StagePrev") stage_ = std::max(1, stage_ - 1);
        else if (name == "StageNext") stage_ = std::min(lastOpen(), stage_ + 1);
        else if (name == "ModeNormal" || name == "ModeTime") {
            normal_ = name == "ModeNormal";
            // Each mode has its own progress, so a stage open in one may be locked in the other.
            // The mode has to change first, because lastOpen() reads it: at stage 9 of 10,
            // switching to a mode with 4 stages passed drops the pick to 5.
            stage_ = std::min(stage_, lastOpen());
        } else if (name == "Play") play(false);
        else if (name == "Tutorial") play(true);
        refresh();
    }

protected:
    void onCreate() override {
        Preferences& prefs = runtime().prefs();
        // The first-run defaults the real menu will create: sound on and one charge.
        if (!prefs.exists(keys::kSound)) prefs.writeInt(keys::kSound, 1);
        if (!prefs.exists(keys::kInvincibility)) prefs.writeInt(keys::kInvincibility, 1);
        if (!prefs.exists(keys::kInvincibilityTime)) prefs.writeInt(keys::kInvincibilityTime, 0);
        // At least 1 even when no stage is found: lastOpen() clamps to the range 1 to count_, and
        // std::clamp needs a low bound no greater than the high one.
        count_ = std::max(1, countStages(runtime().assets()));
        if (DataPersistance* d = DataPersistance::instance.get()) d->MaxLevels = count_;
        if (DataPersistanceCountDown* d = DataPersistanceCountDown::instance.get()) d->MaxLevels = count_;

        // Coming home from a level reopens its mode at that level.
        normal_ = !prefs.exists(keys::kNormalMode) || prefs.readInt(keys::kNormalMode) == 1;
        // These flags are static, so they outlast the scene that set them. They override the saved
        // mode and are then cleared together, so that a later visit to the menu goes by the
        // preference again.
        if (MainMenuManager::normalModeHomePressed) normal_ = true;
        if (MainMenuManager::timeModeHomePressed) normal_ = false;
        MainMenuManager::normalModeHomePressed = MainMenuManager::timeModeHomePressed = false;
        // The mode must be settled before this, since lastOpen() depends on it. A saved level
        // below 1 or beyond the last open stage is pulled into range.
        stage_ = std::clamp(prefs.readInt(keys::kCurrentLevel), 1, lastOpen());
        refresh();
    }

private:
    int lastOpen() const {
        // One past the stages passed, but no further than the last stage: of 20 stages, 0 passed
        // opens stage 1, 7 passed opens stage 8, and 20 passed stays at 20.
        const int passed = runtime().prefs().readInt(normal_ ? keys::kLevels : keys::kCountDownLevels);
        return std::clamp(passed + 1, 1, count_);
    }

    void play(bool tutorial) {
        Preferences& prefs = runtime().prefs();
        // What the level grid and the menu's tutorial button write.
        if (tutorial) writeTutorialChoice(prefs);
        else writeLevelChoice(prefs, stage_, normal_);
        // The load call carries only a scene name; the choice itself sits in the preferences, so
        // they are written and flushed before it.
        prefs.flush();
        runtime().scenes().load("GamePlay");
    }

    // The widget references are filled in after the component has been added to the canvas, so
    // each is tested before use.
    void refresh() {
        if (Text* t = stageText.get()) t->setText(std::to_string(stage_));
        // The cast gives both branches of the conditional one type, the base the two stores share.
        // A missing store counts as no stars.
        LevelRecordStore* records = normal_ ? static_cast<LevelRecordStore*>(DataPersistance::instance.get())
                                            : DataPersistanceCountDown::instance.get();
        // Records are indexed from 0 while stages count from 1, so stage 5 reads record 4. A
        // result of 2 lights the stars at indexes 0 and 1.
        const int best = records ? records->LoadData(stage_ - 1) : 0;
        for (int i = 0; i < 3; ++i)
            if (Image* star = stars[i].get())
                star->sprite = runtime().assets().sprite(i < best ? "StarEarned" : "StarUnearned");
        auto face = [this](const Ref<Button>& b, bool chosen) {
            if (Button* button = b.get())
                button->object().get<Image>()->sprite = runtime().assets().sprite(chosen ? "ButtonBlue" : "ButtonGray");
        };
        face(normalButton, normal_);
        face(timeButton, !normal_);
        // The arrows stop responding at the same limits command() clamps to, 1 and lastOpen().
        if (Button* b = prevButton.get()) b->interactable = stage_ > 1;
        if (Button* b = nextButton.get()) b->interactable = stage_ < lastOpen();
    }

    int count_ = 1;
    int stage_ = 1;
    bool normal_ = true;
};

}  // namespace

void buildMenuScene(Scene& scene, Runtime& rt) {
    placeSharedServices(rt);
    ui::UiBuilder ui(rt);
    SceneObject* canvas = ui.canvas("Canvas");
    ui.image("Background", canvas, {ui::kCentre, {}, {1080, 1920}}, "Background2");
    canvas->add<MainMenuManager>();
    auto* menu = canvas->add<MenuStandIn>();

    ui.image("Logo", canvas, {ui::kTop, {0, -330}, {900, 281}}, "Logo");

    SceneObject* card = ui.box("StageCard", canvas, {ui::kCentre, {0, 80}, {860, 560}});
    ui.image("Frame", card, {ui::kCentre, {}, {860, 560}}, "Panel")->preserveAspect = false;
    ui.words("Caption", card, {ui::kTop, {0, -90}, {700, 70}}, "play.stage", {theme::kBody, theme::kTextSecondary, true});
    menu->stageText = ui.label("Number", card, {ui::kCentre, {0, 20}, {400, 180}}, "1", {170, theme::kText, true});
    menu->prevButton = ui.button("Prev", card, {ui::kCentre, {-300, 20}, {140, 140}}, "IconBack", "StagePrev");
    menu->nextButton = ui.button("Next", card, {ui::kCentre, {300, 20}, {140, 140}}, "IconNext", "StageNext");
    // The factor (i - 1) puts the stars at -76, 0 and 76, centred on the card; at 72 wide they
    // stand 4 apart.
    for (int i = 0; i < 3; ++i)
        menu->stars[i] = ui.image("Star" + std::to_string(i), card, {ui::kBottom, {(i - 1) * 76.0f, 95}, {72, 72}},
                                  "StarUnearned");

    menu->normalButton = ui.captionButton("Normal", canvas, {ui::kCentre, {-215, -330}, {400, 140}}, "ButtonBlue",
                                          "levels.normalMode", "ModeNormal", "MoveIcon");
    menu->timeButton = ui.captionButton("Time", canvas, {ui::kCentre, {215, -330}, {400, 140}}, "ButtonGray", "levels.timeMode",
                                        "ModeTime", "ClockSegment");
    ui.button("Play", canvas, {ui::kCentre, {0, -560}, {480, 171}}, "ButtonPlay", "Play");
    ui.captionButton("Tutorial", canvas, {ui::kBottom, {0, 170}, {460, 130}}, "ButtonOrange", "menu.howToPlay",
                     "Tutorial");

    // The names command() handles are the ones given to the buttons above; a name it does not know
    // only refreshes the display.
    scene.setDispatcher([menu = Ref<MenuStandIn>(menu)](const std::string& name) {
        if (menu) menu->command(name);
    });
}

}  // namespace spin
