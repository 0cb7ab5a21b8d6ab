// The play scene's keyboard and focus behaviour:
//
//   key / event   when                                    does
//   Space         the shoot area is there (no panel, no   what a tap does: ShootBall
//                 tutorial overlay)
//   Escape        star requirements / shop / pause open   closes it: StarReqBack, BackShop, Resume
//                 in play, the pause button showing        Pause
//   focus lost    in play, the pause button showing        Pause, so the panel waits on return
//
// Every command goes through the controller's dispatcher, as the buttons' do.
#include "game/gameplay/Controller.hpp"
#include "game/scenes/play/PlayParts.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"

namespace spin::play {

namespace {

bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }

// The player is in the middle of a level and may pause it.
bool canPause(const Controller& c) {
    const Button* pause = c.PauseButton.get();
    return pause && pause->interactable && pause->object().activeInHierarchy() &&
           !shown(c.tutorialPanelParent);
}

void onKey(Controller& c, Key key) {
    if (key == Key::Space) {
        if (shown(c.GamePlayBtns) && !shown(c.tutorialPanelParent)) c.ShootBall();
        return;
    }
    if (key != Key::Escape) return;
    if (shown(c.starsReqPanel))
        c.OnButtonClick("StarReqBack");
    else if (shown(c.ShopPanel))
        c.OnButtonClick("BackShop");
    else if (shown(c.PausePanel))
        c.OnButtonClick("Resume");
    else if (canPause(c))
        c.OnButtonClick("Pause");
}

}  // namespace

void bindShortcuts(Scene& scene, Controller& c) {
    Ref<Controller> controller(&c);
    scene.setKeyHandler([controller](Key key) {
        if (Controller* ctl = controller.get()) onKey(*ctl, key);
    });
    scene.setFocusLostHandler([controller] {
        if (Controller* ctl = controller.get(); ctl && canPause(*ctl)) ctl->OnButtonClick("Pause");
    });
}

}  // namespace spin::play
