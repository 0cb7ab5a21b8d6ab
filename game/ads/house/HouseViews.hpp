#pragma once
// What the house network draws. Each builder makes one advert's view under `parent` (a part
// of the network's layer) and returns its root; the network destroys it when the advert
// goes. Callbacks run from the view's buttons and clocks, on the main thread. Every view
// follows real time: the game stands still (time scale 0) while a full-screen one is up.
//
// The views' roots are "HouseBanner", "HouseInterstitial", "HouseBannerPage" and
// "HouseRewardedVideo". Button command names, for automation scripts: "AdBanner" (a banner:
// opens its page),
// "AdClose" (a poster's or a video's close), "AdKeepWatching" and "AdCloseVideo" (the
// video's question before it is closed early).
#include <functional>
#include <string>

#include "platform/Ads.hpp"

namespace spin {

class Runtime;
class SceneObject;

namespace house {

struct Creative;

SceneObject* buildBanner(Runtime& runtime, SceneObject& parent, AdPosition position, float height,
                         const Creative& creative, std::function<void()> onOpen);

// An interstitial, or the page a banner opens: closable after `closeDelay` seconds.
SceneObject* buildPoster(Runtime& runtime, SceneObject& parent, std::string name, const Creative& creative,
                         float closeDelay, std::function<void()> onClose);

// A rewarded video of `seconds`: onWatched when it has run to its end, onClose when the
// player closes it (early, after saying so, or once watched).
SceneObject* buildVideo(Runtime& runtime, SceneObject& parent, const Creative& creative, float seconds,
                        std::function<void()> onWatched, std::function<void()> onClose);

}  // namespace house
}  // namespace spin
