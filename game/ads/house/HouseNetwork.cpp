/*
 * Serves banners, interstitials and rewarded videos from the game's own adverts. load files an
 * entry under the advert's id and starts a wait; a clock on the layer's root drives tick, which
 * ends the wait in answer, where the load succeeds or fails. show then places a banner or opens a
 * full-screen view, and closed ends that view when its callback comes. onScreen_ is shared by
 * these steps: it holds the id of the advert that covers the screen, a banner's opened page
 * included, or 0, and keeps a second one from opening.
 */
#include "game/ads/house/HouseNetwork.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "game/ads/house/HouseCreatives.hpp"
#include "game/ads/house/HouseUnits.hpp"
#include "game/ads/house/HouseViews.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/ui/SafeArea.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

namespace {

// The network's clock: the layer's root steps it each frame by the engine's real time.
class HouseClock final : public Component {
public:
    explicit HouseClock(HouseNetwork* network) : network_(network) {}
    // The network's destructor calls this, because the clock's object can outlive the network and
    // would go on ticking it through a dangling pointer.
    void forget() { network_ = nullptr; }

protected:
    void onFrame() override {
        if (network_) network_->tick(runtime().time().unscaledDeltaTime());
    }

private:
    HouseNetwork* network_;
};

// What a unit id stands for. load compares the format with the one asked for; test makes the load
// fill whatever the fill rate and selects the test reward.
struct UnitInfo {
    AdFormat format;
    bool test;
};

// The units the network serves.
std::optional<UnitInfo> unitInfo(std::string_view unitId) {
    using namespace house;
    if (unitId == kBannerUnit) return UnitInfo{AdFormat::Banner, false};
    if (unitId == kInterstitialUnit) return UnitInfo{AdFormat::Interstitial, false};
    if (unitId == kRewardedUnit) return UnitInfo{AdFormat::Rewarded, false};
    if (unitId == kTestBannerUnit) return UnitInfo{AdFormat::Banner, true};
    if (unitId == kTestInterstitialUnit) return UnitInfo{AdFormat::Interstitial, true};
    if (unitId == kTestRewardedUnit) return UnitInfo{AdFormat::Rewarded, true};
    return std::nullopt;
}

}  // namespace

HouseNetwork::HouseNetwork(Runtime& runtime, AdNetworkEvents& events, HouseSettings settings)
    : rt_(runtime), events_(events), settings_(settings), random_(settings.seed) {}

HouseNetwork::~HouseNetwork() {
    if (SceneObject* root = layer_.get())
        if (auto* clock = root->get<HouseClock>()) clock->forget();
}

// The settings are captured by value, so the factory can run after the caller's own copy has gone.
AdNetworkFactory HouseNetwork::factory(HouseSettings settings) {
    return [settings](Runtime& rt, AdNetworkEvents& events) {
        return std::make_unique<HouseNetwork>(rt, events, settings);
    };
}

void HouseNetwork::initialize() {
    const bool on = settings_.mode != HouseSettings::Mode::Off;
    events_.initialized({{std::string(house::kAdapter),
                          {on ? AdapterState::Ready : AdapterState::NotReady,
                           on ? "the game's own adverts" : "adverts are switched off"}}});
}

// A repeated load of the same id reuses its entry. Switched-off adverts and unknown or mismatched
// units fail before load returns; other loads get their answer from a later tick.
void HouseNetwork::load(const AdUnit& unit) {
    Entry& e = entries_[unit.id];
    e.unit = unit;
    if (settings_.mode == HouseSettings::Mode::Off) {
        e.state = Entry::State::Failed;
        events_.failedToLoad(unit.id, {AdError::Internal, "Adverts are switched off."});
        return;
    }
    const auto info = unitInfo(unit.unitId);
    if (!info || info->format != unit.format) {
        e.state = Entry::State::Failed;
        events_.failedToLoad(unit.id, {AdError::InvalidRequest, "No " + std::string(nameOf(unit.format)) +
                                                                    " unit \"" + unit.unitId + "\"."});
        return;
    }
    e.test = info->test;
    e.state = Entry::State::Loading;
    e.wait = settings_.loadSeconds;
    layer();  // its clock times the load
}

void HouseNetwork::tick(double seconds) {
    for (auto& [id, e] : entries_) {
        if (e.state == Entry::State::Loading) {
            e.wait -= seconds;
            // The tolerance absorbs rounding: 1 s less ten steps of 0.1 s leaves about 1.4e-16,
            // not 0, which would cost another frame.
            if (e.wait <= 1e-9) answer(e);
            continue;
        }
        // A banner on screen moves on to the next advert now and then.
        if (e.unit.format == AdFormat::Banner && e.view && onScreen_ != id) {
            // Time does not count while this banner's own page is open, so the strip keeps the
            // advert that the page shows.
            e.shownFor += seconds;
            // A level of the time mode just began under an advert for it: move on at once.
            if (e.shownFor >= settings_.bannerRefreshSeconds || !fits(e.creative)) {
                e.creative = nextCreative(AdFormat::Banner);
                // placeBanner leaves a live strip alone, so the old one goes first; placing the
                // new one sets shownFor back to 0.
                rt_.destroy(e.view.get());
                e.view = nullptr;
                placeBanner(e);
            }
        }
    }
}

void HouseNetwork::answer(Entry& e) {
    const AdId id = e.unit.id;
    if (settings_.mode == HouseSettings::Mode::Failing) {
        e.state = Entry::State::Failed;
        events_.failedToLoad(id, {AdError::NetworkError, "Network error: the advert server did not answer."});
        return;
    }
    // The test units always fill; the draw is made all the same, so that switching units
    // does not change which later loads fill.
    const bool filled = random_.value() < settings_.fillRate || e.test;
    if (!filled) {
        e.state = Entry::State::Failed;
        events_.failedToLoad(id, {AdError::NoFill, "No fill: no advert to show right now."});
        return;
    }
    e.state = Entry::State::Loaded;
    e.creative = nextCreative(e.unit.format);
    events_.loaded(id);
    // A banner shown before its load ended was only marked as wanted; this is where it appears.
    placeBanner(e);
}

// Each format has its own counter, which grows without wrapping because house::creative wraps it.
// With three adverts, a banner counter at 0 during a time mode level skips to 1, returns 1 and is
// left at 2.
int HouseNetwork::nextCreative(AdFormat format) {
    int& next = rotation_[static_cast<size_t>(format)];
    // Only banners are drawn while a level is played; the full-screen adverts come between levels.
    if (format == AdFormat::Banner)
        for (size_t tries = 1; tries < house::creatives().size() && !fits(next); ++tries) ++next;
    return next++;
}

bool HouseNetwork::fits(int creative) const {
    if (house::creative(creative).name != house::kTimeModeCreative) return true;
    // The play scene takes its mode from this same record when it starts (only 1 is the
    // normal mode), and the record does not change while the level runs.
    return rt_.scenes().activeName() != "GamePlay" || rt_.prefs().readInt(keys::kNormalMode) == 1;
}

// An unknown id is ignored without an event. A banner may be shown before it has loaded; a
// full-screen advert must be loaded and find the screen free, or failedToShow is raised.
void HouseNetwork::show(AdId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Entry& e = it->second;
    if (e.unit.format == AdFormat::Banner) {
        e.wanted = true;
        placeBanner(e);
        return;
    }
    if (e.state != Entry::State::Loaded) {
        events_.failedToShow(id, {AdError::NotReady, "The advert has not loaded yet."});
        return;
    }
    if (onScreen_ != 0) {
        events_.failedToShow(id, {AdError::InvalidRequest, "Another advert is on screen."});
        return;
    }
    openFullScreen(e);
}

// The entry keeps its loaded advert, so a later show puts the strip back without a new load.
void HouseNetwork::hide(AdId id) {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.unit.format != AdFormat::Banner) return;
    it->second.wanted = false;
    if (SceneObject* v = it->second.view.get()) rt_.destroy(v);
    it->second.view = nullptr;
}

void HouseNetwork::destroy(AdId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    if (SceneObject* v = it->second.view.get()) rt_.destroy(v);
    if (onScreen_ == id) onScreen_ = 0;
    entries_.erase(it);
}

// Goes by the live strips, so a hidden or still loading banner takes no room. The height is
// assigned, not added: two banners at one edge still give a single band.
BannerBand HouseNetwork::bannerBand() const {
    BannerBand band;
    for (const auto& [id, e] : entries_) {
        if (e.unit.format != AdFormat::Banner || !e.view || e.view->isBeingDestroyed()) continue;
        (e.unit.position == AdPosition::Top ? band.top : band.bottom) = kBannerHeight;
    }
    return band;
}

SceneObject* HouseNetwork::layerRoot() const { return layer_.get(); }

// Builds the layer on first use, and again if its root has been destroyed. The root is kept across
// scenes, so the clock and the banners outlast a scene change.
SceneObject& HouseNetwork::layer() {
    if (SceneObject* root = layer_.get(); root && !root->isBeingDestroyed()) return *root;
    SceneObject* root = rt_.create("HouseAds");
    root->add<RectTransform>()->stretchToParent();
    root->add<HouseClock>(this);
    rt_.keepAcrossScenes(root);
    // Banners first, full-screen views over them.
    for (const char* name : {"Banners", "Screens"}) {
        SceneObject* p = rt_.create(name, root);
        p->add<RectTransform>()->stretchToParent();
    }
    // Banners stay clear of a notch; full-screen adverts cover everything.
    root->child(0)->add<SafeArea>();
    layer_ = root;
    return *root;
}

SceneObject& HouseNetwork::part(const char* name) {
    SceneObject& root = layer();
    SceneObject* p = root.findChild(name);
    return p ? *p : root;
}

// show and the end of a load can come in either order, so both call this; it acts once the banner
// is wanted and loaded and has no live strip.
void HouseNetwork::placeBanner(Entry& e) {
    if (e.unit.format != AdFormat::Banner || !e.wanted || e.state != Entry::State::Loaded) return;
    if (e.view && !e.view->isBeingDestroyed()) return;
    const AdId id = e.unit.id;
    e.shownFor = 0.0;
    // The callback takes the id, not the entry, which destroy may erase; openBannerPage looks it
    // up again.
    e.view = house::buildBanner(rt_, part("Banners"), e.unit.position, kBannerHeight,
                                house::creative(e.creative), [this, id] { openBannerPage(id); });
}

void HouseNetwork::openBannerPage(AdId id) {
    auto it = entries_.find(id);
    if (it == entries_.end() || onScreen_ != 0) return;
    onScreen_ = id;
    layer().setAsLastSibling();
    // The page is not stored in view, which still holds the strip; closed finds it among the
    // children of Screens.
    house::buildPoster(rt_, part("Screens"), "HouseBannerPage", house::creative(it->second.creative), 0.0f,
                       [this, id] { closed(id); });
    events_.opening(id);
}

void HouseNetwork::openFullScreen(Entry& e) {
    const AdId id = e.unit.id;
    // One showing uses up the load: another show of this id fails as not ready until load has run
    // again.
    e.state = Entry::State::Showing;
    onScreen_ = id;
    layer().setAsLastSibling();
    const house::Creative& c = house::creative(e.creative);
    if (e.unit.format == AdFormat::Interstitial) {
        e.view = house::buildPoster(rt_, part("Screens"), "HouseInterstitial", c, settings_.closeDelaySeconds,
                                    [this, id] { closed(id); });
    } else {
        const Reward reward = e.test ? house::kTestReward : house::kReward;
        e.view = house::buildVideo(
            rt_, part("Screens"), c, settings_.videoSeconds,
            [this, id, reward] { events_.earnedReward(id, reward); }, [this, id] { closed(id); });
    }
    events_.opening(id);
}

void HouseNetwork::closed(AdId id) {
    if (onScreen_ != id) return;  // a second press of the same close
    onScreen_ = 0;
    SceneObject& screens = part("Screens");
    for (auto& child : screens.children()) rt_.destroy(child.get());
    if (auto it = entries_.find(id); it != entries_.end()) {
        // A banner stays loaded with its strip in place when its page closes; only a full-screen
        // advert is spent.
        if (it->second.unit.format != AdFormat::Banner) {
            it->second.state = Entry::State::Done;
            it->second.view = nullptr;
        }
    }
    // Raised last, when the screen is free and the old views are already marked for removal, so a
    // handler can open another advert at once without losing it to the loop above.
    events_.closed(id);
}

}  // namespace spin
