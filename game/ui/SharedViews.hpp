#pragma once
// Views that the entry scene and the menu share: the in-game text reader and the loading
// screen.
namespace spin {

class Image;
class SceneObject;
class TextPanel;

namespace ui {

class UiBuilder;

// The reader of the shipped texts (frontend/TextPanel.hpp), hidden, over everything built
// before it.
TextPanel* buildTextPanel(UiBuilder& ui, SceneObject& canvas);

// A loading screen, hidden: the logo and a bar; `opaque` covers the scene with a
// background of its own.
struct LoadingView {
    SceneObject* screen = nullptr;
    Image* bar = nullptr;
};
LoadingView buildLoadingView(UiBuilder& ui, SceneObject& canvas, bool opaque);

}  // namespace ui
}  // namespace spin
