#pragma once
// Reports the app's activation to the social layer (platform/Social.hpp), once, on its first
// frame: at once when the layer has started, else after it has. A failed start is logged
// and nothing is reported; the game goes on. The entry scene carries it, so the activation
// is reported at each start of the game (and when a change of language starts it again).
#include "platform/Component.hpp"

namespace spin {

class AppEventsManager final : public Component {
protected:
    void onFirstFrame() override;

private:
    void InitCallback();
};

}  // namespace spin
