// The level grid: one grid for both modes, repainted from the mode's saved progress and
// records each time it opens, scrolled to the level last played.
//
//   level button i (level i + 1)   Button: interactable = unlocked
//     child 0                      the number label
//     child 1                      the star row: children 0, 1, 2 are the stars
//
// Locked buttons wear the locked face, without number or stars.
#include <algorithm>
#include <string>

#include "game/ads/ADManager.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/persistence/DataPersistance.hpp"
#include "game/persistence/DataPersistanceCountDown.hpp"
#include "game/persistence/LevelRecordStore.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

namespace {

constexpr float kUnearnedStarAlpha = 0.25f;
constexpr float kEarnedStarAlpha = 1.0f;

void setAlpha(SceneObject* star, float alpha) {
    if (Image* img = star ? star->get<Image>() : nullptr) img->color.a = alpha;
}

}  // namespace

Button* MainMenuManager::levelButton(int index) const {
    SceneObject* levels = Levels.get();
    SceneObject* buttons = levels ? levels->child(0) : nullptr;
    SceneObject* b = buttons ? buttons->child(index) : nullptr;
    return b ? b->get<Button>() : nullptr;
}

void MainMenuManager::openLevels(bool normalMode) {
    showPanel(MainPanel, false);
    showPanel(LevelSelectionPanel, true);
    if (SceneObject* panel = LevelSelectionPanel.get()) {
        if (SceneObject* header = panel->child(0)) header->setActive(normalMode);
        if (SceneObject* header = panel->child(1)) header->setActive(!normalMode);
    }
    Preferences& prefs = runtime().prefs();
    prefs.writeInt(keys::kNormalMode, normalMode ? 1 : 0);

    const int count = levelCount();
    for (int i = 0; i < count; ++i)
        if (Button* b = levelButton(i)) b->interactable = false;
    // Buttons 0 to the progress inclusive open; past the last button there is nothing to
    // open, so a damaged progress far beyond it costs nothing.
    const std::string_view progress = normalMode ? keys::kLevels : keys::kCountDownLevels;
    for (int i = 0; i < count && i <= prefs.readInt(progress); ++i)
        if (Button* b = levelButton(i)) b->interactable = true;

    if (normalMode)
        Delay();
    else
        DelayCountDown();
}

void MainMenuManager::Delay() { buildGrid(true); }
void MainMenuManager::DelayCountDown() { buildGrid(false); }

void MainMenuManager::buildGrid(bool normalMode) {
    LevelRecordStore* records =
        normalMode ? static_cast<LevelRecordStore*>(DataPersistance::instance.get())
                   : static_cast<LevelRecordStore*>(DataPersistanceCountDown::instance.get());
    const int count = levelCount();
    auto stars = [this](int i) -> SceneObject* {
        Button* b = levelButton(i);
        return b ? b->object().child(1) : nullptr;
    };
    for (int i = 0; i < count; ++i)
        if (SceneObject* row = stars(i))
            for (int j = 0; j < 3; ++j) setAlpha(row->child(j), kUnearnedStarAlpha);

    for (int i = 0; i < count; ++i) {
        Button* b = levelButton(i);
        if (!b) continue;
        SceneObject& o = b->object();
        if (SceneObject* number = o.child(0))
            if (Text* t = number->get<Text>()) t->setText(std::to_string(i + 1));
        // A record above three (a skip with many gems) lights the three and looks no further.
        if (SceneObject* row = stars(i))
            for (int s = 0; s < row->childCount() && records && s < records->LoadData(i); ++s)
                setAlpha(row->child(s), kEarnedStarAlpha);
        if (Image* face = o.get<Image>())
            face->sprite = b->interactable ? levelOpenSprite : levelLockedSprite;
        for (int c = 0; c < 2; ++c)
            if (SceneObject* part = o.child(c)) part->setActive(b->interactable);
    }

    // Coming home from a level reopens the grid without a click.
    if (!normalModeHomePressed && !timeModeHomePressed) click();
    normalModeHomePressed = false;
    timeModeHomePressed = false;

    ScrollView* scroll = levelScroll.get();
    SceneObject* items = scroll ? scroll->object().child(0) : nullptr;
    if (!items || items->childCount() == 0) return;
    const int current = runtime().prefs().readInt(keys::kCurrentLevel);
    // A level past the grid (a stage removed since it was played) snaps to the last one.
    const int target = std::min(current >= 1 ? current - 1 : 0, items->childCount() - 1);
    SceneObject* item = items->child(target);
    startRoutine("SnapTo", SnapTo(scroll, item->get<RectTransform>()));
}

Routine MainMenuManager::SnapTo(Ref<ScrollView> scroller, Ref<RectTransform> child) {
    co_await NextFrame{};
    runtime().updateLayoutNow();
    ScrollView* view = scroller.get();
    RectTransform* target = child.get();
    RectTransform* content = view ? view->content.get() : nullptr;
    if (!view || !target || !content) co_return;
    // Both places in the scroller's own space: the content moves by the distance between
    // them, which brings the target to where the content's pivot is anchored (the middle of
    // the view, as the menu authors it). The layout then keeps the content in range.
    const Affine toScroller = view->object().worldMatrix().inverse();
    const Vec2 a = toScroller.apply(content->object().position());
    const Vec2 b = toScroller.apply(target->object().position());
    content->anchoredPosition = {view->horizontal ? a.x - b.x : a.x, view->vertical ? a.y - b.y : a.y};
    view->stopMovement();
}

void MainMenuManager::OnLevelClick(int levelNum) {
    click();
    Preferences& prefs = runtime().prefs();
    prefs.writeInt(keys::kTutorial, 0);
    prefs.writeInt(keys::kCurrentLevel, levelNum);
    prefs.flush();
    if (ADManager* ads = ADManager::Instance()) ads->CheckForTimerStarting();
    showLoading(nullptr);
    runtime().scenes().load("GamePlay");
}

}  // namespace spin
