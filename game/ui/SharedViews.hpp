#pragma once
// Views that the entry scene and the menu share: the in-game text reader and the loading
// screen.
#include <string_view>

namespace spin {

class Image;
class SceneObject;
class TextPanel;

namespace ui {

class UiBuilder;

// The reader of the shipped texts (frontend/TextPanel.hpp), hidden, over everything built
// before it.
TextPanel* buildTextPanel(UiBuilder& ui, SceneObject& canvas);

// A loading screen, hidden: the logo and a bar over the whole canvas, in one layout for
// every scene; `opaque` covers the scene with a background of its own, else it shows the
// scene's own title through. Build it on the scene's full canvas, not on a BannerRoom.
struct LoadingView {
    SceneObject* screen = nullptr;
    Image* bar = nullptr;
};
LoadingView buildLoadingView(UiBuilder& ui, SceneObject& canvas, bool opaque,
                             std::string_view captionKey = "common.loading");

}  // namespace ui
}  // namespace spin
