#pragma once
// A loading screen that starts the tutorial's way into the game: on its first frame it marks
// the next play as the tutorial in normal mode and loads build index 1 asynchronously, its
// bar following the load. Once the play scene has run in this process (DestroySplash of the
// menu), it removes its own object instead and touches nothing.
#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Routine.hpp"

namespace spin {

class Image;

class Splash final : public Component {
public:
    // The progress bar, drawn filled to its fill amount.
    Ref<Image> imgBar;

    // Starts the asynchronous load of that build index; the routine drives the bar until the
    // load reports done.
    Routine LoadScene(int index);

protected:
    void onFirstFrame() override;
};

}  // namespace spin
