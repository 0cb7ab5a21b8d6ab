#pragma once
// The social layer: the one app event the game reports, and the start-up it needs first.
//
//   if (social.isInitialized()) social.activateApp();
//   else social.init([&] { if (social.isInitialized()) social.activateApp(); });
//
// The completion callback runs on the main thread at frame step 2, never inside init();
// after a failed start isInitialized() stays false. Nothing here leaves the machine: the
// events go to a local event log in the data folder (README, "Privacy").
#include <functional>

namespace spin {

class Social {
public:
    virtual ~Social() = default;
    virtual bool isInitialized() const = 0;
    // Starts the layer; a call while started or starting only adds its callback.
    virtual void init(std::function<void()> onInitComplete) = 0;
    // Records that the app was activated. Ignored (and logged) before the start completed.
    virtual void activateApp() = 0;
};

}  // namespace spin
