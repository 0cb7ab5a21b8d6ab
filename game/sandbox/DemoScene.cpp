/*
 * Builds the demo screen: a canvas with background, texts and buttons, and beside it a stage
 * object that runs the ball game. A shot comes either straight from the tap area or from the Shoot
 * button by way of the scene's command dispatcher. The sound setting lives in the preference
 * store: the dispatcher writes it, and applySound then brings the two faces and the sound manager
 * into line with it.
 */
#include "game/sandbox/DemoScene.hpp"

#include "game/audio/SoundManager.hpp"
#include "game/audio/SoundManagerTemplate.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/sandbox/DemoBalls.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/TapArea.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

namespace {

SceneObject* uiObject(Runtime& rt, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 position,
                      Vec2 size) {
    SceneObject* o = rt.create(name, parent);
    o->add<RectTransform>()->setFixed(anchor, position, size);
    return o;
}

Text* label(Runtime& rt, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
            std::string_view text, float fontSize, Color color) {
    SceneObject* o = uiObject(rt, name, parent, anchor, position, size);
    Text* t = o->add<Text>();
    t->fontSize = fontSize;
    t->color = color;
    t->setText(text);
    return t;
}

// The button carries only a command text. What a press does is decided in the scene's dispatcher,
// which compares that text, so the spelling must match in both places.
SceneObject* button(Runtime& rt, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 position,
                    Vec2 size, const char* sprite, std::string command) {
    SceneObject* o = uiObject(rt, name, parent, anchor, position, size);
    o->add<Image>()->sprite = rt.assets().sprite(sprite);
    o->add<Button>()->command = std::move(command);
    return o;
}

// Shows the sound face that matches the stored setting, and the manager follows it.
void applySound(Runtime& rt, SceneObject* on, SceneObject* off) {
    // A setting that was never saved counts as sound on.
    const bool sound = rt.prefs().readInt(keys::kSound, 1) > 0;
    on->setActive(sound);
    off->setActive(!sound);
    // The manager may be missing; then only the faces change.
    if (SoundManager* m = SoundManager::instance.get()) m->object().setActive(sound);
}

}  // namespace

void buildDemoScene(Scene& scene, Runtime& rt) {
    const Color white{1, 1, 1, 1};
    // A manager that already exists is used again. This comes before applySound, which can only
    // switch a manager that is there.
    if (!SoundManager::instance) rt.instantiate(soundManagerTemplate(rt.assets()));

    SceneObject* canvas = rt.create("Canvas");
    canvas->add<RectTransform>()->stretchToParent();
    SceneObject* background = rt.create("Background", canvas);
    background->add<RectTransform>()->stretchToParent();
    background->add<Image>()->sprite = rt.assets().sprite("Background1");
    // The background fills the canvas, so it must not hold back taps meant for the tap area.
    background->get<Image>()->blocksTaps = false;

    // Taps anywhere below the widgets fire a ball.
    SceneObject* tapArea = rt.create("TapArea", canvas);
    tapArea->add<RectTransform>()->stretchToParent();
    auto* area = tapArea->add<TapArea>();

    label(rt, "Title", canvas, {0.5f, 1.0f}, {0, -170}, {1000, 160}, "Spinshot", 120, white)->bold = true;
    label(rt, "Hint", canvas, {0.5f, 1.0f}, {0, -290}, {1000, 70}, "Tap to shoot", 48,
          Color::hex(0xb8c4ffff));

    SceneObject* stage = rt.create("Stage");
    auto* balls = stage->add<DemoBalls>();
    area->onTap.push_back([balls] { balls->shoot(); });

    // Greetings in the game's six languages and scripts.
    const char* greetings[] = {"Hello, let's play!", "你好，一起玩吧！", "Xin chào, chơi nào!",
                               "สวัสดี มาเล่นกันเถอะ",   "Halo, ayo main!",  "こんにちは、遊ぼう！"};
    // The rows step down by 62, two more than their height, from 560 for the first to 250 for the
    // last.
    for (int i = 0; i < 6; ++i)
        label(rt, "Greeting" + std::to_string(i), canvas, {0.5f, 0.0f}, {0, 560.0f - 62.0f * i}, {1000, 60},
              greetings[i], 42, white);

    // Both faces have the same place and size, and applySound shows exactly one of them.
    SceneObject* on =
        button(rt, "SoundOn", canvas, {1, 1}, {-110, -110}, {140, 140}, "IconSoundOn", "SoundOn");
    SceneObject* off =
        button(rt, "SoundOff", canvas, {1, 1}, {-110, -110}, {140, 140}, "IconSoundOff", "SoundOff");
    button(rt, "Shoot", canvas, {0.5f, 0.0f}, {0, 150}, {420, 150}, "ButtonPlay", "Shoot");
    applySound(rt, on, off);

    // The dispatcher is kept after this function returns, so it holds references that it can test
    // before each use.
    Ref<SceneObject> onRef(on), offRef(off);
    Runtime* runtime = &rt;
    scene.setDispatcher([runtime, balls = Ref<DemoBalls>(balls), onRef, offRef](const std::string& command) {
        // The click comes before the command is carried out, so the press that turns the sound off
        // still asks for one. "SoundOff" is left out because its face shows while the manager's
        // object is inactive.
        if (SoundManager* m = SoundManager::instance.get(); m && command != "SoundOff")
            m->PlayBtnSound(m->clickSound);
        if (command == "Shoot") {
            if (balls) balls->shoot();
        } else if (command == "SoundOn" || command == "SoundOff") {
            // The face shows the current state, so pressing it switches to the other one.
            runtime->prefs().writeInt(keys::kSound, command == "SoundOn" ? 0 : 1);
            // applySound reads the setting back from the store, so it has to follow the write:
            // pressing SoundOn stores 0, and the SoundOff face takes its place.
            if (onRef && offRef) applySound(*runtime, onRef.get(), offRef.get());
        }
    });
}

}  // namespace spin
