/*
 * Stands between the game's adverts and one attached network, and keeps the state of each advert.
 * Calls go from an advert to the network by id; the network's reports come back through the sink,
 * which posts them to the main thread, where they are matched to the advert, checked against its
 * state and raised as events. The adverts and queued reports hold the shared core only weakly, so
 * either may outlast the layer and then does nothing. A network should be attached before
 * initialization or loading starts.
 */
#include "engine/ads/AdLayer.hpp"

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Log.hpp"
#include "platform/MainThread.hpp"

namespace spin {

namespace {

// An advert goes from New through Loading to Loaded or Failed. Interstitials and videos go on
// through Showing and Open to Used, while a banner stays Loaded and marks being open in isOpen
// alone. Destroyed is final.
enum class State { New, Loading, Loaded, Failed, Showing, Open, Used, Destroyed };
enum class Kind { Loaded, FailedToLoad, Opening, FailedToShow, EarnedReward, Closed };

// Only the field that belongs to the kind is filled: error for the two failures, reward for
// EarnedReward.
struct Report {
    Kind kind = Kind::Loaded;
    AdError error;
    Reward reward;
};

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Loaded:
            return "loaded";
        case Kind::FailedToLoad:
            return "failed to load";
        case Kind::Opening:
            return "opening";
        case Kind::FailedToShow:
            return "failed to show";
        case Kind::EarnedReward:
            return "earned reward";
        case Kind::Closed:
            return "closed";
    }
    return "event";
}

class Unit;

}  // namespace

// The state shared by the layer, its sink and its adverts. The layer owns it.
struct AdLayer::Core {
    Core(MainThread& m, Log& l, std::function<void(bool)> f)
        : mainThread(m), log(l), fullScreen(std::move(f)) {}

    MainThread& mainThread;
    Log& log;
    // May be empty. Called with true when the first advert opens and with false when the last one
    // closes.
    std::function<void(bool)> fullScreen;
    // Not owned; null until a network is attached and again while the layer is being destroyed.
    AdNetwork* network = nullptr;

    // The handle is weak so that this table never keeps an advert alive. The raw pointer stays
    // valid because an advert removes its entry in its destructor at the latest.
    struct Entry {
        Unit* unit = nullptr;
        std::weak_ptr<Advert> handle;
    };
    std::map<AdId, Entry> units;
    // Interstitials and videos on screen, kept until they close whoever else holds them.
    std::map<AdId, std::shared_ptr<Advert>> onScreen;
    // Ids are not reused, so a late report can't reach a newer advert.
    AdId nextId = 1;
    // Adverts open now, including banners that have reported opening.
    int open = 0;

    enum class Init { NotStarted, Starting, Done } init = Init::NotStarted;
    InitializationStatus status;
    std::vector<std::function<void(const InitializationStatus&)>> waiting;

    // Queues a report for the main thread; from any thread.
    static void post(const std::weak_ptr<Core>& core, MainThread& mainThread, AdId id, Report report) {
        // The weak reference drops a report that is still queued when the layer goes.
        mainThread.post([core, id, report = std::move(report)] {
            if (auto c = core.lock()) c->deliver(id, report);
        });
    }
    void deliver(AdId id, const Report& report);
    void initialized(InitializationStatus s);
    void setOpen(Unit& u, bool open);
    void forget(Unit& u);
};

namespace {

// What the three kinds of advert share: the unit the network knows, the state, the way back
// to the layer. Main thread only.
class Unit {
public:
    // Only takes an id. The entry in the table is made by make(), once a shared pointer to the
    // advert exists.
    Unit(const std::shared_ptr<AdLayer::Core>& core, AdFormat format, std::string unitId, AdPosition position)
        : core_(core) {
        unit.id = core->nextId++;
        unit.format = format;
        unit.unitId = std::move(unitId);
        unit.position = position;
    }
    // By now the derived parts are gone, so forget() may use only the members of this class.
    virtual ~Unit() {
        if (auto core = core_.lock()) core->forget(*this);
    }
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    // The kind's own event for a report.
    virtual void raise(const Report& report) = 0;

    AdUnit unit;
    State state = State::New;
    bool isOpen = false;
    bool rewardGiven = false;

protected:
    void startLoad() {
        auto core = core_.lock();
        if (!core) return;
        // Only the first call gets through. After a failure the game needs a new advert.
        if (state != State::New) {
            core->log.warn(std::string(nameOf(unit.format)) + " \"" + unit.unitId +
                           "\" was asked to load again; an advert loads once");
            return;
        }
        state = State::Loading;
        if (core->network) {
            core->network->load(unit);
            return;
        }
        // Posted, not raised here, so the failure arrives by the same path as one from a network.
        AdLayer::Core::post(
            core_, core->mainThread, unit.id,
            {Kind::FailedToLoad, {AdError::InvalidRequest, "No advert network is set up."}, {}});
    }

    void takeDown() {
        if (auto core = core_.lock()) core->forget(*this);
    }

    void showFullScreen() {
        auto core = core_.lock();
        if (!core || state == State::Destroyed) return;
        // A rewarded advert also gets a failure event; an interstitial only leaves the log line.
        if (state != State::Loaded || !core->network) {
            core->log.info(std::string(nameOf(unit.format)) + " \"" + unit.unitId +
                           "\" has not loaded; show ignored");
            if (unit.format == AdFormat::Rewarded)
                AdLayer::Core::post(
                    core_, core->mainThread, unit.id,
                    {Kind::FailedToShow, {AdError::NotReady, "The advert has not loaded yet."}, {}});
            return;
        }
        state = State::Showing;
        // Takes a strong hold, so the game may drop its pointer while the advert is on screen. It
        // is released on closing, on a failed show or on destruction.
        if (auto it = core->units.find(unit.id); it != core->units.end())
            core->onScreen[unit.id] = it->second.handle.lock();
        core->network->show(unit.id);
    }

    // The load state is not checked, so show and hide reach the network even before the banner has
    // loaded.
    void showBanner(bool shown) {
        auto core = core_.lock();
        if (!core || state == State::Destroyed || !core->network) return;
        if (shown)
            core->network->show(unit.id);
        else
            core->network->hide(unit.id);
    }

private:
    std::weak_ptr<AdLayer::Core> core_;
};

// One kind of advert: the platform's class with the layer's state. Each raises the events
// its kind has.
template <class Kind_>
class LayerAdvert : public Kind_, public Unit {
public:
    using Unit::Unit;
    const std::string& unitId() const override { return unit.unitId; }
    void load(const AdRequest&) override { startLoad(); }
    void destroy() override { takeDown(); }
    // Only rewarded adverts have the last two events. The compile-time test keeps the other kinds
    // from naming members they lack, and for them such a report raises nothing.
    void raise(const Report& r) override {
        switch (r.kind) {
            case Kind::Loaded:
                this->onLoaded.raise(*this);
                break;
            case Kind::FailedToLoad:
                this->onFailedToLoad.raise(*this, r.error);
                break;
            case Kind::Opening:
                this->onOpening.raise(*this);
                break;
            case Kind::Closed:
                this->onClosed.raise(*this);
                break;
            case Kind::FailedToShow:
                if constexpr (std::is_same_v<Kind_, RewardedAd>) this->onFailedToShow.raise(*this, r.error);
                break;
            case Kind::EarnedReward:
                if constexpr (std::is_same_v<Kind_, RewardedAd>)
                    this->onUserEarnedReward.raise(*this, r.reward);
                break;
        }
    }
};

class LayerBanner final : public LayerAdvert<BannerView> {
public:
    using LayerAdvert::LayerAdvert;
    void show() override { showBanner(true); }
    void hide() override { showBanner(false); }
};

// Interstitials and videos.
template <class Kind_>
class LayerFullScreen final : public LayerAdvert<Kind_> {
public:
    using LayerAdvert<Kind_>::LayerAdvert;
    // False again once a show begins, and true again if that show fails.
    bool isLoaded() const override { return this->state == State::Loaded; }
    void show() override { this->showFullScreen(); }
};

// Whether a report fits the advert's state, and the state it leads to.
bool advance(Unit& u, Kind kind) {
    const bool banner = u.unit.format == AdFormat::Banner;
    switch (kind) {
        case Kind::Loaded:
        case Kind::FailedToLoad:
            if (u.state != State::Loading) return false;
            u.state = kind == Kind::Loaded ? State::Loaded : State::Failed;
            return true;
        case Kind::Opening:
            // The state stays Loaded; deliver() sets isOpen afterwards, which blocks a second
            // opening until the banner closes.
            if (banner) return u.state == State::Loaded && !u.isOpen;
            if (u.state != State::Showing) return false;
            u.state = State::Open;
            return true;
        case Kind::FailedToShow:
            // Not shown, so not used: it may be shown later (another advert was on screen).
            if (banner || u.state == State::Open || u.state == State::Destroyed) return false;
            // Only a show in progress falls back to Loaded. A rewarded advert shown too early
            // reports this failure while New or Loading and must keep that state, so that its load
            // can still finish.
            if (u.state == State::Showing) u.state = State::Loaded;
            return true;
        case Kind::EarnedReward:
            // One reward per advert, and only between opening and closing.
            if (u.unit.format != AdFormat::Rewarded || u.state != State::Open || u.rewardGiven) return false;
            u.rewardGiven = true;
            return true;
        case Kind::Closed:
            // Closing without an earlier opening is refused, which keeps the open count right.
            if (!u.isOpen) return false;
            if (!banner) u.state = State::Used;
            return true;
    }
    return false;
}

}  // namespace

void AdLayer::Core::deliver(AdId id, const Report& report) {
    auto it = units.find(id);
    if (it == units.end()) return;  // forgotten: destroyed or dropped
    // Held through the handlers, which may drop the game's own hold.
    std::shared_ptr<Advert> hold = it->second.handle.lock();
    if (!hold) return;
    Unit& u = *it->second.unit;
    if (!advance(u, report.kind)) {
        log.warn("advert layer: " + std::string(nameOf(u.unit.format)) + " \"" + u.unit.unitId +
                 "\" reported " + kindName(report.kind) + " out of turn; ignored");
        return;
    }
    // The count changes before the event is raised, so a handler that asks fullScreenOpen() gets
    // the new answer.
    if (report.kind == Kind::Opening) setOpen(u, true);
    if (report.kind == Kind::Closed) setOpen(u, false);
    // A handler may destroy the advert, which erases its table entry. From here on the iterator
    // must not be used, while u stays valid through hold.
    u.raise(report);
    if (report.kind == Kind::Closed || report.kind == Kind::FailedToShow) onScreen.erase(id);
}

void AdLayer::Core::initialized(InitializationStatus s) {
    if (init == Init::Done) return;
    // Set before the callbacks run, so one that calls initialize() again gets a posted answer and
    // does not join the list being walked.
    init = Init::Done;
    status = std::move(s);
    auto callbacks = std::move(waiting);
    waiting.clear();
    for (auto& cb : callbacks) cb(status);
}

void AdLayer::Core::setOpen(Unit& u, bool nowOpen) {
    if (u.isOpen == nowOpen) return;
    u.isOpen = nowOpen;
    open += nowOpen ? 1 : -1;
    // With two adverts the count goes 0, 1, 2, 1, 0, and the callback runs only at the first step
    // up and the last step down.
    if (fullScreen && open == (nowOpen ? 1 : 0)) fullScreen(nowOpen);
}

// Reached from destroy() and from the destructor. Whichever comes first does the work, and the
// other stops at the state check.
void AdLayer::Core::forget(Unit& u) {
    if (u.state == State::Destroyed) return;
    u.state = State::Destroyed;
    setOpen(u, false);
    // Copied because the advert may be gone before the end of this method.
    const AdId id = u.unit.id;
    units.erase(id);
    if (network) network->destroy(id);
    // Last: this may be the final hold, and so run the advert's destructor.
    if (auto it = onScreen.find(id); it != onScreen.end()) {
        // Moved out first, so the map has finished erasing when the destructor runs and comes back
        // into forget().
        std::shared_ptr<Advert> last = std::move(it->second);
        onScreen.erase(it);
    }
}

// Turns the network's calls, from whatever thread, into posts. It touches no state of the core
// itself, and holds the main thread directly because the core may be gone.
class AdLayer::Sink final : public AdNetworkEvents {
public:
    Sink(MainThread& mainThread, std::weak_ptr<Core> core)
        : mainThread_(mainThread), core_(std::move(core)) {}

    void initialized(InitializationStatus status) override {
        mainThread_.post([core = core_, status = std::move(status)]() mutable {
            if (auto c = core.lock()) c->initialized(std::move(status));
        });
    }
    void loaded(AdId id) override { report(id, {Kind::Loaded, {}, {}}); }
    void failedToLoad(AdId id, AdError error) override {
        report(id, {Kind::FailedToLoad, std::move(error), {}});
    }
    void opening(AdId id) override { report(id, {Kind::Opening, {}, {}}); }
    void failedToShow(AdId id, AdError error) override {
        report(id, {Kind::FailedToShow, std::move(error), {}});
    }
    void earnedReward(AdId id, Reward reward) override {
        report(id, {Kind::EarnedReward, {}, std::move(reward)});
    }
    void closed(AdId id) override { report(id, {Kind::Closed, {}, {}}); }

private:
    void report(AdId id, Report r) { Core::post(core_, mainThread_, id, std::move(r)); }
    MainThread& mainThread_;
    const std::weak_ptr<Core> core_;
};

AdLayer::AdLayer(MainThread& mainThread, Log& log, std::function<void(bool open)> fullScreen)
    : core_(std::make_shared<Core>(mainThread, log, std::move(fullScreen))),
      sink_(std::make_unique<Sink>(mainThread, core_)) {}

AdLayer::~AdLayer() {
    // The network first: it may still be reporting from its threads.
    core_->network = nullptr;
    // Done in the destructor's body, while the sink the network reports to still exists.
    network_.reset();
}

AdNetworkEvents& AdLayer::events() { return *sink_; }

void AdLayer::attach(std::unique_ptr<AdNetwork> network) {
    if (network_) {
        core_->log.error("advert layer: a network is attached already; the second one is dropped");
        return;
    }
    network_ = std::move(network);
    core_->network = network_.get();
}

// The first call starts initialization, calls made meanwhile only join the waiting list, and calls
// after it has finished get the stored status through a post.
void AdLayer::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    Core& c = *core_;
    if (c.init == Core::Init::Done) {
        if (onComplete)
            c.mainThread.post([core = std::weak_ptr<Core>(core_), onComplete = std::move(onComplete)] {
                if (auto cc = core.lock()) onComplete(cc->status);
            });
        return;
    }
    if (onComplete) c.waiting.push_back(std::move(onComplete));
    if (c.init == Core::Init::Starting) return;
    c.init = Core::Init::Starting;
    if (c.network)
        c.network->initialize();
    else
        sink_->initialized({});
}

namespace {

// Creates the advert and enters it in the table. The handle shares ownership with the returned
// pointer but points at the Advert base, reached through Base, so locking it keeps the whole
// object alive.
template <class T, class Base>
std::shared_ptr<Base> make(const std::shared_ptr<AdLayer::Core>& core, AdFormat format, std::string unitId,
                           AdPosition position = AdPosition::Bottom) {
    auto advert = std::make_shared<T>(core, format, std::move(unitId), position);
    core->units[advert->unit.id] = {advert.get(),
                                    std::shared_ptr<Advert>(advert, static_cast<Base*>(advert.get()))};
    return advert;
}

}  // namespace

std::shared_ptr<BannerView> AdLayer::createBanner(std::string unitId, AdSize, AdPosition position) {
    return make<LayerBanner, BannerView>(core_, AdFormat::Banner, std::move(unitId), position);
}

std::shared_ptr<InterstitialAd> AdLayer::createInterstitial(std::string unitId) {
    return make<LayerFullScreen<InterstitialAd>, InterstitialAd>(core_, AdFormat::Interstitial,
                                                                 std::move(unitId));
}

std::shared_ptr<RewardedAd> AdLayer::createRewarded(std::string unitId) {
    return make<LayerFullScreen<RewardedAd>, RewardedAd>(core_, AdFormat::Rewarded, std::move(unitId));
}

// Without a network this is a default band.
BannerBand AdLayer::bannerBand() const {
    return core_->network ? core_->network->bannerBand() : BannerBand{};
}

bool AdLayer::fullScreenOpen() const { return core_->open > 0; }

}  // namespace spin
