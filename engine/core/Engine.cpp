/*
 * Builds the systems behind the runtime interfaces, keeps the active and the persistent scene, and
 * drives the frame. New objects are linked into the tree at once but placed separately: inside a
 * build they wait on the build stack until the outermost build function has returned. Frame
 * callbacks run over lists of Ref that are checked again before each call, since one callback may
 * remove the target of the next. Answers from other threads reach the game through the hand-over
 * queue, which step() drains once a frame. start() has to come before the first step().
 */
#include "engine/core/Engine.hpp"

#include <algorithm>
#include <exception>

#include "engine/ads/AdLayer.hpp"
#include "engine/ads/AdPause.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/BuiltinComponents.hpp"
#include "engine/audio/AudioOut.hpp"
#include "engine/audio/RecordingAudioOut.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/core/EngineAccess.hpp"
#include "engine/core/HandOverQueue.hpp"
#include "engine/core/SceneLoader.hpp"
#include "engine/core/TreeWalk.hpp"
#include "engine/effects/TweenSystem.hpp"
#include "engine/judge/NoJudge.hpp"
#include "engine/locale/IcuCollation.hpp"
#include "engine/online/HttpConnection.hpp"
#include "engine/online/OnlineBackends.hpp"
#include "engine/os/DesktopDevice.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/prefs/SqlitePreferences.hpp"
#include "engine/prefs/StoreNotice.hpp"
#include "engine/social/LocalEventLog.hpp"
#include "engine/ui/UiSystem.hpp"
#include "platform/Animator.hpp"
#include "platform/Assert.hpp"
#include "platform/ParticleEmitter.hpp"

namespace spin {

using EA = EngineAccess;

// Members are initialised in the order the class declares them, so random_ can read the seed from
// config_ after the parameter has been moved into it, and log_ exists before scheduler_ takes it.
// The body follows needs as well: the device names the folder the preferences open in, and the
// hand-over queue comes before the social log, the adverts and the judge that are given it.
Engine::Engine(EngineConfig config, Backend* backend)
    : config_(std::move(config)), backend_(backend), random_(config_.seed), scheduler_(log_) {
    log_.setEcho(config_.echoLog);
    // Until a real output is reported, the output counts as being as large as the canvas, so
    // screen() has a usable shape from the start.
    setOutputSize(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
    device_ = std::make_unique<DesktopDevice>(config_.dataFolder, config_.appIdentifier, log_,
                                              backend_ && backend_->paced());
    collation_ = std::make_unique<IcuCollation>(log_);
    prefs_ = std::make_unique<SqlitePreferences>(device_->dataFolder() + "/preferences.sqlite3", log_);
    assets_ = std::make_unique<AssetStore>(config_.assetFolder, log_, config_.assetOverlays);
    assets_->setSpriteCache(config_.spriteCacheFolder);
    registerBuiltinComponents(*assets_);
    if (!backend_)
        ownAudio_ = std::make_unique<RecordingAudioOut>(
            log_, [this] { return time_.unscaledTime(); }, [this] { return time_.frameCount(); });
    ui_ = std::make_unique<UiSystem>(*this);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    tweens_ = std::make_unique<TweenSystem>(log_);
    loader_ = std::make_unique<SceneLoader>(*this);
    persistent_ = std::make_unique<Scene>("Kept across scenes", -1);
    handOver_ = std::make_unique<HandOverQueue>(log_);
    social_ = std::make_unique<LocalEventLog>(
        device_->dataFolder() + "/" + std::string(LocalEventLog::kFileName), *handOver_, log_);
    adPause_ = std::make_unique<AdPause>(time_, [this]() -> AudioOut& { return audio(); });
    ads_ = std::make_unique<AdLayer>(*handOver_, log_, [this](bool open) { adPause_->hold(open); });
    // The network is made with ads_->events(), so the layer has to exist first and receives the
    // network afterwards.
    if (config_.adNetwork) ads_->attach(config_.adNetwork(*this, ads_->events()));
    if (config_.stageJudge) judge_ = config_.stageJudge(*handOver_);
    // The hook may be absent or may return null. Either way judge_ is set from here on, and step()
    // and stageJudge() dereference it without a check.
    if (!judge_) judge_ = std::make_unique<NoJudge>(*handOver_);
}

Engine::~Engine() {
    // Its worker may still be answering; it stops before anything an answer would reach.
    ownOnline_ = nullptr;
    online_.reset();
    // Every object is taken down the normal way, disabled then destroyed, while the systems
    // it registered with still exist.
    for (Scene* s : loadedScenes()) destroyAllOf(*s);
    // destroyAllOf() returns without flushing when a scene has no roots, so whatever is still
    // queued is carried out here.
    flushDestroys();
    active_.reset();
    persistent_.reset();
    // Comes after the objects are gone, so that preferences written by their onDestroy handlers
    // are committed too.
    shutdown();
    // What is still waiting may hold on to things of the systems that go below.
    ads_.reset();
    judge_.reset();
    handOver_->discard();
}

Scenes& Engine::scenes() { return *loader_; }
Preferences& Engine::prefs() { return *prefs_; }
Assets& Engine::assets() { return *assets_; }
Device& Engine::device() { return *device_; }
Collation& Engine::collation() { return *collation_; }
Tweens& Engine::tweens() { return *tweens_; }
MainThread& Engine::mainThread() { return *handOver_; }
Ads& Engine::ads() { return *ads_; }
Social& Engine::social() { return *social_; }
// Makes the backend on first use unless setOnlineBackend() has put one in. A server in the
// configuration wins; only when that is empty is the stored setting read, and a setting that is no
// server address is logged and treated as empty.
OnlineBackend& Engine::online() {
    if (online_) return *online_;
    std::string server = config_.onlineServer;
    if (server.empty()) {
        server = prefs_->readText(kOnlineServerSetting, "");
        if (!server.empty() && !HttpConnection::isServerAddress(server)) {
            log_.error("the setting " + std::string(kOnlineServerSetting) + " is not a server address (\"" +
                       server + "\"); the leaderboard stays on this device");
            server.clear();
        }
    }
    // Answers are posted to the hand-over queue, so their callbacks run where step() drains it and
    // not on the thread that received them.
    auto own = makeOnlineBackend(
        server, device_->dataFolder(), [this](std::function<void()> fn) { handOver_->post(std::move(fn)); },
        &log_);
    // Without a paced clock the frames wait for the answers (settle), and take them in the
    // order asked, so that a run is the same run however its calls overlap.
    if (!(backend_ && backend_->paced())) own->answerInCallOrder();
    // Taken before the move, which leaves `own` null. Only a backend made here is settled by
    // step().
    ownOnline_ = own.get();
    online_ = std::move(own);
    return *online_;
}

void Engine::setOnlineBackend(std::unique_ptr<OnlineBackend> online) {
    // ownOnline_ points into the backend that the next line destroys; if it kept the address,
    // step() would settle a dead object.
    ownOnline_ = nullptr;
    online_ = std::move(online);
}

AudioOut& Engine::audio() { return backend_ ? backend_->audio() : *ownAudio_; }

void Engine::start() {
    SPIN_ASSERT(!active_, "Engine::start() runs once, before the first step");
    // Runs before any scene is built, so what the hook sets up is there for the first onCreate.
    // active_ is still null, and newObject() puts parentless objects made now into the persistent
    // scene.
    if (config_.onStart) config_.onStart(*this);
    if (!prefs_->writable()) showStoreNotice(*this, prefs_->problem());
    if (config_.scenes.empty()) {
        log_.error("the scene list is empty; nothing to start");
        // An empty scene stands in, so that new root objects still have an active scene to go to
        // and a second start() still trips the assertion.
        active_ = std::make_unique<Scene>("Empty", 0);
        return;
    }
    // With the scenes Menu and Play and the start scene Play, `first` becomes 1; a name that is
    // not in the list leaves it at 0.
    int first = 0;
    if (!config_.startScene.empty()) {
        auto it = std::find_if(config_.scenes.begin(), config_.scenes.end(),
                               [this](const SceneEntry& e) { return e.name == config_.startScene; });
        if (it != config_.scenes.end())
            first = static_cast<int>(it - config_.scenes.begin());
        else
            log_.error("no scene \"" + config_.startScene + "\" in the scene list; starting at scene 0");
    }
    replaceActiveScene(first);
}

void Engine::shutdown() {
    if (prefs_) prefs_->commitIfDirty();
}

// The order matters: a scene's index here is the first sort key in treePosition(), and step()
// collects components scene by scene in this order.
std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    if (active_) out.push_back(active_.get());
    out.push_back(persistent_.get());
    return out;
}

// Links the object into the tree without placing it. The innermost build records it and sees to
// its placement later; outside a build the caller has to place it, as create() does.
SceneObject* Engine::newObject(std::string name, SceneObject* parent) {
    Scene& scene = parent ? parent->scene() : (active_ ? *active_ : *persistent_);
    auto obj = EA::newObject(std::move(name), *this, *this, scene, placementClock_);
    SceneObject* raw = obj.get();
    EA::setParentPointer(*raw, parent);
    (parent ? EA::children(*parent) : EA::roots(scene)).push_back(EA::own(std::move(obj)));
    if (!builds_.empty()) builds_.back().made.emplace_back(raw);
    return raw;
}

SceneObject* Engine::create(std::string name, SceneObject* parent) {
    SceneObject* o = newObject(std::move(name), parent);
    if (builds_.empty()) place(*o);
    return o;
}

namespace {

// Where an object stands in the draw and call order: its scene, then its sibling index at
// each level from the root down.
std::vector<int> treePosition(const SceneObject& o, const std::vector<Scene*>& scenes) {
    // Gathered from the object upwards, then reversed: child 2 of root 1 in the active scene gives
    // {2, 1, 0}, which becomes {0, 1, 2}.
    std::vector<int> path;
    const SceneObject* top = &o;
    for (const SceneObject* p = &o; p; p = p->parent()) {
        path.push_back(p->siblingIndex());
        top = p;
    }
    const auto scene = std::find(scenes.begin(), scenes.end(), &top->scene());
    path.push_back(static_cast<int>(scene - scenes.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

// Works in three phases: the build function, the callbacks left by afterBuild(), then placement.
// An exception is logged and goes no further, and what was made before it is still placed.
void Engine::buildDeferred(const std::function<void()>& build, const std::string& what) {
    builds_.emplace_back();
    try {
        build();
    } catch (const std::exception& e) {
        log_.error("building \"" + what + "\" failed: " + e.what());
    }
    // Callbacks may add more of their own; each runs once, in order.
    for (size_t i = 0; i < builds_.back().after.size(); ++i) {
        // Moved out before the call: the callback may use afterBuild(), and growing the list would
        // otherwise destroy the function while it runs. For the same reason builds_.back() and its
        // size are read afresh each round.
        auto fn = std::move(builds_.back().after[i]);
        try {
            fn();
        } catch (const std::exception& e) {
            log_.error("building \"" + what + "\": " + e.what());
        }
    }
    std::vector<Ref<SceneObject>> made = std::move(builds_.back().made);
    // Popped before anything is placed, so that create() called from an onCreate finds no build
    // under way and places its object at once.
    builds_.pop_back();
    if (!builds_.empty()) {
        // Built inside another build's function: placed with that one, once it is complete.
        auto& outer = builds_.back().made;
        outer.insert(outer.end(), made.begin(), made.end());
        return;
    }
    // What this build made is placed now, parents before children, so that onCreate sees a
    // complete tree with every reference set. Only its own objects: a build started from an
    // onCreate while an earlier build is being placed leaves that one's objects to it, and
    // what it made under an object still waiting for placement waits with that object.
    std::vector<SceneObject*> tops;
    for (auto& ref : made) {
        SceneObject* o = ref.get();
        // Only the uppermost waiting objects are taken. A template that makes a root with two
        // children gives one entry, the root, because the children's parent is not placed yet.
        if (o && !EA::placed(*o) && (!o->parent() || EA::placed(*o->parent()))) tops.push_back(o);
    }
    if (tops.size() > 1) {
        const std::vector<Scene*> scenes = loadedScenes();
        std::vector<std::pair<std::vector<int>, SceneObject*>> ordered;
        for (SceneObject* o : tops) ordered.emplace_back(treePosition(*o, scenes), o);
        // Paths compare element by element, so {0, 1, 2} comes before {0, 3}: objects are placed
        // in tree order even if they were made in another.
        std::sort(ordered.begin(), ordered.end());
        for (size_t i = 0; i < ordered.size(); ++i) tops[i] = ordered[i].second;
    }
    // From here on callbacks run between the entries, so the plain pointers give way to Refs,
    // which read as null once their object is gone.
    std::vector<Ref<SceneObject>> placing(tops.begin(), tops.end());
    for (auto& ref : placing) {
        // An earlier placement's callbacks may have moved, placed or destroyed it.
        SceneObject* o = ref.get();
        if (o && !EA::placed(*o) && (!o->parent() || EA::placed(*o->parent()))) place(*o);
    }
}

void Engine::afterBuild(std::function<void()> fn) {
    if (builds_.empty())
        fn();
    else
        builds_.back().after.push_back(std::move(fn));
}

SceneObject* Engine::instantiate(const Template& tmpl, SceneObject* parent) {
    return instantiate(tmpl, parent, [](SceneObject&) {});
}

// The position is set inside the build function, so onCreate already finds the object where it
// belongs.
SceneObject* Engine::instantiate(const Template& tmpl, SceneObject* parent, Vec2 worldPosition,
                                 float worldRotation) {
    return instantiate(tmpl, parent, [&](SceneObject& root) {
        root.setPosition(worldPosition);
        root.setRotation(worldRotation);
    });
}

// Takes the template root's local position and rotation as world values. A root at (3, 0) under an
// unrotated, unscaled parent at (10, 0) ends up at world (3, 0), where a plain instantiate()
// leaves it at (13, 0).
SceneObject* Engine::instantiateInPlace(const Template& tmpl, SceneObject* parent) {
    return instantiate(tmpl, parent, [](SceneObject& root) {
        const Vec2 position = root.localPosition();
        const float rotation = root.localRotation();
        root.setPosition(position);
        root.setRotation(rotation);
    });
}

SceneObject* Engine::instantiate(const Template& tmpl, SceneObject* parent,
                                 const std::function<void(SceneObject&)>& placeRoot) {
    if (!tmpl) {
        log_.error("instantiate: the template \"" + tmpl.name + "\" is empty");
        return nullptr;
    }
    // Set from inside the build function, which has run by the time buildDeferred() returns. If
    // the template throws halfway, the partly built root is still returned; inside another build
    // the returned object is not placed yet.
    SceneObject* root = nullptr;
    buildDeferred(
        [&] {
            root = newObject(tmpl.name, parent);
            tmpl.build(*root);
            placeRoot(*root);
        },
        tmpl.name);
    return root;
}

void Engine::keepAcrossScenes(SceneObject* object) {
    if (!object || !object->alive()) return;
    SceneObject* root = object;
    while (root->parent()) root = root->parent();
    if (&root->scene() == persistent_.get()) return;
    if (root != object)
        log_.info("keepAcrossScenes: \"" + object->name() + "\" is not a root; its root \"" + root->name() +
                  "\" is kept with everything under it");
    auto& from = EA::roots(root->scene());
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == root; });
    if (it == from.end()) return;
    // Held here while it changes lists, so that erasing the emptied entry does not destroy the
    // object.
    Owned<SceneObject> held = std::move(*it);
    from.erase(it);
    EA::roots(*persistent_).push_back(std::move(held));
    // Each object stores its own scene, so the whole subtree has to be told, not just the root.
    walkTree(*root, [this](SceneObject& o) {
        EA::setScene(o, persistent_.get());
        return true;
    });
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    walkScenes(loadedScenes(), [&](SceneObject& o) {
        if (!o.activeInHierarchy() || !o.alive()) return false;
        if (o.tag() == tag) out.push_back(&o);
        return true;
    });
    return out;
}

SceneObject* Engine::find(std::string_view name) {
    SceneObject* found = nullptr;
    walkScenes(loadedScenes(), [&](SceneObject& o) {
        // Once a match is found, further visits return at once, so a later object of the same name
        // cannot replace the first.
        if (found || !o.activeInHierarchy() || !o.alive()) return false;
        if (o.name() == name) found = &o;
        return !found;
    });
    return found;
}

void Engine::updateLayoutNow() { ui_->layout(); }

void Engine::setOutputSize(int width, int height) { setOutputSize(width, height, config_.safeInsets); }

void Engine::setOutputSize(int width, int height, const Insets& safePixels) {
    screen_ = ScreenShape::forOutput(width, height, safePixels);
}

void Engine::replaceActiveScene(int buildIndex) {
    SPIN_ASSERT(buildIndex >= 0 && buildIndex < static_cast<int>(config_.scenes.size()),
                "the scene loader hands over build indices of the scene list only");
    // The old scene is still active_ while it is taken down, so root objects made by its onDestroy
    // handlers land in it and go with it.
    if (active_) destroyAllOf(*active_);
    const SceneEntry& entry = config_.scenes[static_cast<size_t>(buildIndex)];
    active_ = std::make_unique<Scene>(entry.name, buildIndex);
    log_.info("scene \"" + entry.name + "\" loaded");
    Scene& scene = *active_;
    // active_ already names the new scene, so parentless objects made by the build become its
    // roots.
    buildDeferred([&] { entry.build(scene, *this); }, "scene " + entry.name);
}

void Engine::destroyAllOf(Scene& scene) {
    // onDestroy handlers may create objects in the scene that is going; they go too.
    for (int round = 0; round < kMaxDestructionRounds; ++round) {
        // Works on a copy, since handlers may add roots meanwhile. If a root's handler makes one
        // plain object, round one removes the root, round two that object, and round three finds
        // nothing and returns.
        auto roots = EA::snapshot(scene.roots());
        if (roots.empty()) return;
        for (auto& r : roots) destroyNow(*r);
        flushDestroys();
    }
    log_.error("scene \"" + scene.name() + "\" kept making objects while it was taken down, " +
               std::to_string(kMaxDestructionRounds) + " rounds; the rest is dropped");
}

void Engine::collectLive(Scene& scene, std::vector<Ref<Component>>& out) {
    walkScenes({&scene}, [&](SceneObject& o) {
        if (!o.activeInHierarchy()) return false;
        for (auto& c : o.components())
            if (EA::live(*c) && !EA::noFrameWork(*c)) out.emplace_back(c.get());
        return true;
    });
}

void Engine::step(const std::vector<InputEvent>& input) {
    SPIN_ASSERT(!inFrame_, "Engine::step() called from inside a frame");
    inFrame_ = true;
    ++frame_;
    EA::advance(time_, Time::kStep, frame_);
    scheduler_.beginFrame(frame_);
    // With a time scale of 0.5, dt is 1/120 s while realDt stays 1/60 s.
    const float dt = time_.deltaTime();
    const float realDt = time_.unscaledDeltaTime();

    ui_->handleInput(input);
    // Without a paced clock frames run as fast as they can: the answers to last frame's
    // calls are waited for, so that a headless run is the same run every time.
    if (!(backend_ && backend_->paced())) {
        if (ownOnline_) ownOnline_->settle();
        judge_->settle();
    }
    // Drained after the waiting above, so answers that were settled there are delivered in this
    // same frame.
    handOver_->drain();
    adPause_->keep();

    // Taken out of the member first: components enabled by an onFirstFrame queue up in
    // pendingStart_ again and start in the next frame.
    auto starting = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : starting) {
        Component* c = ref.get();
        if (!c || EA::started(*c) || EA::silenced(*c)) continue;
        if (!EA::live(*c)) {
            // Disabled again before its first frame: it starts when next enabled.
            continue;
        }
        EA::setStarted(*c);
        EA::callFirstFrame(*c);
    }

    // Collected after the starts, so a component that has just had onFirstFrame also gets onFrame
    // in this frame.
    std::vector<Ref<Component>> live;
    live.reserve(1024);
    for (Scene* s : loadedScenes()) collectLive(*s, live);
    for (auto& ref : live) {
        Component* c = ref.get();
        // Checked again at the call, because an earlier onFrame may have disabled or destroyed
        // this one. A component that is live but not started waits for its onFirstFrame.
        if (c && EA::live(*c) && EA::started(*c) && !EA::silenced(*c)) EA::callFrame(*c);
    }

    std::vector<SceneObject*> dueDestroys;
    scheduler_.tick(dt, realDt, dueDestroys);
    // Destroyed only after tick() has returned, so the scheduler is not changed while it works
    // through its lists.
    for (SceneObject* o : dueDestroys) destroy(o);

    tweens_->step(dt, realDt);
    animators_.step([&](Animator& a) { a.advance(dt, realDt); });
    emitters_.step([&](ParticleEmitter& e) { e.advance(dt, realDt); });
    physics_->step(dt);
    ui_->layout();

    // The order counts: destructions finish before a scene change, and the preferences commit
    // last, so that values written by onDestroy handlers or by a new scene's onCreate are stored
    // in the same frame.
    flushDestroys();
    loader_->endOfFrame();
    prefs_->commitIfDirty();
    inFrame_ = false;
}

}  // namespace spin
