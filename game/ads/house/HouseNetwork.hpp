#pragma once
// The house network: the advert network built into the game, serving the game's own
// adverts (the time mode, invincibility, the shop). It stands behind the advert layer like
// any network (platform/AdNetwork.hpp) and draws with the engine's UI, on a layer of scene
// objects kept across scenes above everything else:
//
//   banner         a strip across the top or the bottom; a tap opens its page (a poster
//                  with its close button at once); it moves on to the next advert now and then
//   interstitial   a full-screen poster whose close button comes after a short delay
//   rewarded video a full-screen animation of about 15 s with a countdown; closing it early
//                  asks first and grants nothing, watching it to the end grants the reward
//
// A banner never advertises the time mode to a player in a level of the time mode.
// Its behaviour (fill, load time, failures) comes from HouseSettings. Everything it times
// follows the engine's real time, frame by frame, so a headless run is the same every time.
// It reports on the main thread; the layer hands the reports over all the same.
#include <array>
#include <map>

#include "game/ads/house/HouseSettings.hpp"
#include "platform/AdNetwork.hpp"
#include "platform/Random.hpp"
#include "platform/Ref.hpp"

namespace spin {

class Runtime;
class SceneObject;

class HouseNetwork final : public AdNetwork {
public:
    // A banner's strip, in canvas units.
    static constexpr float kBannerHeight = 150.0f;

    HouseNetwork(Runtime& runtime, AdNetworkEvents& events, HouseSettings settings);
    ~HouseNetwork() override;

    static AdNetworkFactory factory(HouseSettings settings);

    void initialize() override;
    void load(const AdUnit& unit) override;
    void show(AdId id) override;
    void hide(AdId id) override;
    void destroy(AdId id) override;
    BannerBand bannerBand() const override;

    // One frame of the engine's real time (the layer's clock calls it).
    void tick(double seconds);

    const HouseSettings& settings() const { return settings_; }
    // The conditions change while it runs (a connection that comes back); loads in flight
    // answer under the new ones.
    void changeSettings(const HouseSettings& settings) { settings_ = settings; }
    // The layer's root, or null before the network first drew.
    SceneObject* layerRoot() const;

private:
    struct Entry {
        enum class State { Loading, Loaded, Failed, Showing, Done };
        AdUnit unit;
        State state = State::Loading;
        bool test = false;
        double wait = 0.0;  // until the load answers
        int creative = 0;
        bool wanted = false;    // banners: asked to be on screen
        double shownFor = 0.0;  // banners: since the advert last changed
        Ref<SceneObject> view;
    };

    SceneObject& layer();
    SceneObject& part(const char* name);
    void answer(Entry& e);
    void placeBanner(Entry& e);
    void openBannerPage(AdId id);
    void openFullScreen(Entry& e);
    void closed(AdId id);
    int nextCreative(AdFormat format);
    // False for the time mode's advert while a level of the time mode is played.
    bool fits(int creative) const;

    Runtime& rt_;
    AdNetworkEvents& events_;
    HouseSettings settings_;
    Random random_;
    std::map<AdId, Entry> entries_;
    Ref<SceneObject> layer_;
    AdId onScreen_ = 0;  // the advert whose full-screen view is up
    // Each format starts with another advert, so that a player sees all three early on.
    std::array<int, 3> rotation_{0, 1, 2};
};

}  // namespace spin
