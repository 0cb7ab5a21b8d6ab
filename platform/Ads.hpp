#pragma once
// The advert layer: what the game sees of an advertising network. A banner, interstitials
// and rewarded videos, each an object made by Ads, loaded with a request, shown, and
// reporting what happened to it through its events.
//
//   auto video = runtime().ads().createRewarded(unitId);
//   video->onUserEarnedReward += [](RewardedAd&, const Reward& r) { credit(r); };
//   video->load(AdRequest{});
//   ...
//   if (video->isLoaded()) video->show();
//
// Threads. A network may work on threads of its own; the layer hands every event over to
// the main thread (MainThread.hpp), so handlers always run there, at frame step 2, and
// may do what a button callback may. No handler ever runs inside the call that caused it
// (load, show, hide, destroy): even an at once failure arrives at the next frame.
//
// Ownership. The game holds its adverts by shared_ptr. One that is dropped is forgotten by
// its network (a load in flight is abandoned, its events never come), except while it is on
// screen: an interstitial or video that is showing stays until it closes, and its closed
// event still comes.
//
// While a full-screen advert is open (an interstitial, a video, or a page opened from a
// banner) the game's time scale is 0 and its sound is paused; both are given back as they
// were when it closes.
//
// Events of one advert, in the order they can come:
//
//   advert        events
//   banner        loaded | failedToLoad; then, each time the player opens it: opening, closed
//   interstitial  loaded | failedToLoad; after show(): opening, closed
//   rewarded      loaded | failedToLoad; after show(): opening, userEarnedReward (only
//                 when watched to the end), closed; or failedToShow instead of all three
//
// show() on an interstitial or video that has not loaded is logged and does nothing else;
// a video also reports failedToShow. One that the network could not show (another advert was
// on screen) reports failedToShow and stays loaded, to be shown later.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace spin {

// What the game asks a network for. The game's requests are empty: no keywords, no extras.
struct AdRequest {};

enum class AdPosition { Top, Bottom };
// The standard banner: a strip across the whole width of the canvas.
enum class AdSize { Banner };

struct AdError {
    enum Code { Internal = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3, NotReady = 4 };
    int code = Internal;
    std::string message;
};

// What a network grants for a video watched to the end, as the network configures it.
struct Reward {
    double amount = 0.0;
    std::string type;
};

enum class AdapterState { NotReady = 0, Ready = 1 };
struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;
};
// Adapter name to its status, as the network reports them when it has started.
using InitializationStatus = std::map<std::string, AdapterStatus>;

// One event of an advert: handlers get the advert that raised it and the event's data. The
// layer raises them, on the main thread; a handler may add handlers (they hear the next
// raise) and may drop the advert.
template <class Sender, class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Sender&, Args...)>;
    AdEvent& operator+=(Handler handler) {
        handlers_.push_back(std::move(handler));
        return *this;
    }
    void raise(Sender& sender, Args... args) const {
        auto handlers = handlers_;
        for (auto& h : handlers) h(sender, args...);
    }
    bool empty() const { return handlers_.empty(); }

private:
    std::vector<Handler> handlers_;
};

class Advert {
public:
    virtual ~Advert() = default;
    virtual const std::string& unitId() const = 0;
    // Asks the network for an advert. Once per object: the game makes a new object for
    // every new request (a second load is logged and ignored).
    virtual void load(const AdRequest& request) = 0;
    // Takes the advert down and forgets it: no event comes after this.
    virtual void destroy() = 0;
};

class BannerView : public Advert {
public:
    AdEvent<BannerView> onLoaded;
    AdEvent<BannerView, const AdError&> onFailedToLoad;
    AdEvent<BannerView> onOpening;
    AdEvent<BannerView> onClosed;

    // Puts the banner on screen, now or as soon as it has loaded.
    virtual void show() = 0;
    virtual void hide() = 0;
};

class InterstitialAd : public Advert {
public:
    AdEvent<InterstitialAd> onLoaded;
    AdEvent<InterstitialAd, const AdError&> onFailedToLoad;
    AdEvent<InterstitialAd> onOpening;
    AdEvent<InterstitialAd> onClosed;

    // True from its loaded event until it is shown: each advert is shown at most once.
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

class RewardedAd : public Advert {
public:
    AdEvent<RewardedAd> onLoaded;
    AdEvent<RewardedAd, const AdError&> onFailedToLoad;
    AdEvent<RewardedAd> onOpening;
    AdEvent<RewardedAd, const AdError&> onFailedToShow;
    AdEvent<RewardedAd, const Reward&> onUserEarnedReward;
    AdEvent<RewardedAd> onClosed;

    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

// The parts of the canvas, in canvas units from its top and bottom edges, that banners on
// screen cover now: layouts keep their controls out of them.
struct BannerBand {
    float top = 0.0f;
    float bottom = 0.0f;
    bool operator==(const BannerBand&) const = default;
};

class Ads {
public:
    virtual ~Ads() = default;

    // Starts the network. onComplete runs once it has started, with the state of each of its
    // adapters; a later call only hears the same status again. Requests may be sent before.
    virtual void initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;

    virtual std::shared_ptr<BannerView> createBanner(std::string unitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(std::string unitId) = 0;
    virtual std::shared_ptr<RewardedAd> createRewarded(std::string unitId) = 0;

    virtual BannerBand bannerBand() const = 0;
};

}  // namespace spin
