#include "game/scenes/play/PlayScene.hpp"

#include <cmath>

#include "game/ads/AdScenes.hpp"
#include "game/ads/BannerRoom.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/scenes/SharedServices.hpp"
#include "game/scenes/play/PlayParts.hpp"
#include "game/stages/StageGeometry.hpp"
#include "game/ui/UiBuilder.hpp"
#include "platform/Animator.hpp"
#include "platform/Runtime.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

namespace {

// The ring sprite the orbit guide is drawn with, and its radius.
constexpr float kOrbitSpriteRadius = 450.0f;

// The invincibility command shakes the whole world (stage, launcher, balls) for a moment,
// as a camera would; the interface stays still.
AnimState cameraShake() {
    auto jitter = [](std::initializer_list<float> values) {
        std::vector<AnimKey> keys;
        float t = 0.0f;
        for (float v : values) {
            keys.push_back({t, v});
            t += 0.04f;
        }
        return keys;
    };
    return {"CameraFakeShakeEffect",
            0.4f,
            false,
            {{AnimProperty::OffsetX, jitter({0, 12, -10, 8, -9, 6, -5, 3, -2, 1, 0})},
             {AnimProperty::OffsetY, jitter({0, -8, 10, -6, 7, -8, 4, -3, 2, -1, 0})}}};
}

}  // namespace

void buildPlayScene(Scene& scene, Runtime& rt) {
    placeSharedServices(rt);
    placeRecordStores(rt);
    placeADManager(rt);
    ui::UiBuilder ui(rt);

    // Drawn first: the stage's background over the whole screen, its halo on the stage
    // centre (a little taller than the canvas, so that it still covers it).
    SceneObject* backdrop = ui.canvas("Backdrop");
    Image* background = ui.backdrop("Background", backdrop, "Background1");
    if (auto* rect = background->object().get<RectTransform>()) {
        rect->anchoredPosition = play::kStageCentre;
        rect->sizeDelta = {0.0f, 2.0f * std::abs(play::kStageCentre.y)};
    }

    // The world: the stage, the launcher orbiting it, the balls and the effects. The
    // launcher's topmost ancestor carries the shake.
    SceneObject* world = rt.create("World");
    world->add<Animator>()->addState(cameraShake());
    // A faint guide along the launcher's orbit, under everything else.
    SceneObject* orbit = rt.create("Orbit", world);
    orbit->setLocalPosition(play::kStageCentre);
    const float guideScale = stage::kLauncherRadius / kOrbitSpriteRadius;
    orbit->setLocalScale({guideScale, guideScale});
    Image* guide = orbit->add<Image>();
    guide->sprite = rt.assets().sprite("Ring450");
    guide->color = Color{1.0f, 1.0f, 1.0f, 0.14f};
    SceneObject* stageParent = rt.create("StageParent", world);
    stageParent->setLocalPosition(play::kStageCentre);
    SceneObject* point = rt.create("Point", stageParent);
    SceneObject* launcher = rt.create("Launcher", world);
    // Nozzle up, below the centre: the top faces the stage, as it does all round the orbit.
    launcher->setLocalPosition(play::kStageCentre - Vec2{0.0f, stage::kLauncherRadius});
    launcher->add<Image>()->sprite = rt.assets().sprite("Launcher");
    auto* c = launcher->add<Controller>();
    c->point = point;
    c->StageParent = stageParent;
    c->Background = &background->object();
    for (int i = 1; i <= stage::kBackgroundCount; ++i)
        c->Backgrounds.push_back(rt.assets().sprite("Background" + std::to_string(i)));

    // The interface above the world.
    SceneObject* screen = ui.canvas("Canvas");
    SceneObject* canvas = BannerRoom::under(*screen);
    SceneObject* hud = ui.fill("Hud", canvas);
    SceneObject* buttons = ui.fill("GamePlayBtns", canvas);
    c->GamePlayBtns = buttons;
    play::buildHud(ui, *hud, *buttons, *c);
    play::buildPanels(ui, *canvas, *c);
    play::buildTutorial(ui, *canvas, *c);
    play::buildLoadingOverlay(ui, *screen, *c);
    play::setTemplates(rt, *world, *launcher, *c);

    scene.setDispatcher([controller = Ref<Controller>(c)](const std::string& name) {
        if (controller) controller->OnButtonClick(name);
    });
    play::bindShortcuts(scene, *c);
}

}  // namespace spin
