#pragma once
// The play scene is built area by area; each builder creates its objects and sets the
// controller's scene references that point into them.
//
//   PlayHud.cpp        stage number, goals, speed-ups, hints, moves or clock, the in-play buttons
//   PlayPanels.cpp     completion, failed, pause, shop, star requirements, loading overlay
//   PlayTutorial.cpp   the tutorial overlay, its dummy elements and the instructions panel
//   PlayTemplates.cpp  the ball, the move icon, the effects and the overlays
//   PlayShortcuts.cpp  Space, Escape and the pause on focus loss
#include "platform/Math.hpp"

namespace spin {

class Controller;
class Runtime;
class Scene;
class SceneObject;

namespace ui {
class UiBuilder;
}

namespace play {

// The stage centre on the canvas: the launcher's orbit (radius 470, plus the launcher
// itself) fits between the HUD at the top and the bottom bar.
inline constexpr Vec2 kStageCentre{0.0f, -40.0f};

// The HUD goes on `canvas`; the in-play buttons (and the shoot area behind them) go on
// `buttons`, the group the controller hides while a panel is up.
void buildHud(ui::UiBuilder& ui, SceneObject& canvas, SceneObject& buttons, Controller& c);
void buildPanels(ui::UiBuilder& ui, SceneObject& canvas, Controller& c);
void buildTutorial(ui::UiBuilder& ui, SceneObject& canvas, Controller& c);
// Last, above everything: the loading overlay.
void buildLoadingOverlay(ui::UiBuilder& ui, SceneObject& canvas, Controller& c);
// Templates, sprites and the effect containers that live in the stage's world.
void setTemplates(Runtime& rt, SceneObject& world, SceneObject& launcher, Controller& c);
void bindShortcuts(Scene& scene, Controller& c);

}  // namespace play
}  // namespace spin
