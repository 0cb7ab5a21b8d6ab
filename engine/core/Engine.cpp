#include "engine/core/Engine.hpp"

#include <algorithm>
#include <exception>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/BuiltinComponents.hpp"
#include "engine/audio/AudioOut.hpp"
#include "engine/audio/RecordingAudioOut.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/core/AnimatorSystem.hpp"
#include "engine/core/DesktopDevice.hpp"
#include "engine/core/EngineAccess.hpp"
#include "engine/core/SceneLoader.hpp"
#include "engine/core/TweenSystem.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/prefs/SqlitePreferences.hpp"
#include "engine/ui/UiSystem.hpp"

namespace spin {

using EA = EngineAccess;

Engine::Engine(EngineConfig config, Backend* backend)
    : config_(std::move(config)), backend_(backend), random_(config_.seed), scheduler_(log_) {
    log_.setEcho(config_.echoLog);
    device_ = std::make_unique<DesktopDevice>(config_.dataFolder, config_.appIdentifier, log_,
                                              backend_ && backend_->paced());
    prefs_ = std::make_unique<SqlitePreferences>(device_->dataFolder() + "/preferences.sqlite3", log_);
    assets_ = std::make_unique<AssetStore>(config_.assetFolder, log_);
    registerBuiltinComponents(*assets_);
    if (!backend_) ownAudio_ = std::make_unique<RecordingAudioOut>(
            log_, [this] { return time_.unscaledTime(); }, [this] { return time_.frameCount(); });
    ui_ = std::make_unique<UiSystem>(*this);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    tweens_ = std::make_unique<TweenSystem>(log_);
    animators_ = std::make_unique<AnimatorSystem>(*this);
    loader_ = std::make_unique<SceneLoader>(*this);
    persistent_ = std::make_unique<Scene>("Kept across scenes", -1);
}

Engine::~Engine() {
    // Every object is taken down the normal way, disabled then destroyed, while the systems
    // it registered with still exist.
    for (Scene* s : loadedScenes()) destroyAllOf(*s);
    flushDestroys();
    active_.reset();
    persistent_.reset();
    shutdown();
}

Scenes& Engine::scenes() { return *loader_; }
Preferences& Engine::prefs() { return *prefs_; }
Assets& Engine::assets() { return *assets_; }
Device& Engine::device() { return *device_; }
Tweens& Engine::tweens() { return *tweens_; }
AudioOut& Engine::audio() { return backend_ ? backend_->audio() : *ownAudio_; }

void Engine::start() {
    if (config_.onStart) config_.onStart(*this);
    if (config_.scenes.empty()) {
        log_.error("the scene list is empty; nothing to start");
        active_ = std::make_unique<Scene>("Empty", 0);
        return;
    }
    replaceActiveScene(0);
}

void Engine::shutdown() {
    if (prefs_) prefs_->commitIfDirty();
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    if (active_) out.push_back(active_.get());
    out.push_back(persistent_.get());
    return out;
}

SceneObject* Engine::newObject(std::string name, SceneObject* parent) {
    Scene& scene = parent ? parent->scene() : (active_ ? *active_ : *persistent_);
    auto obj = EA::newObject(std::move(name), *this, scene);
    SceneObject* raw = obj.get();
    EA::setParentPointer(*raw, parent);
    (parent ? EA::children(*parent) : EA::roots(scene)).push_back(std::move(obj));
    return raw;
}

SceneObject* Engine::create(std::string name, SceneObject* parent) {
    SceneObject* o = newObject(std::move(name), parent);
    if (building_ == 0) place(*o);
    return o;
}

void Engine::buildDeferred(const std::function<void()>& build, SceneObject* root) {
    ++building_;
    try {
        build();
    } catch (const std::exception& e) {
        log_.error(std::string("building \"") + (root ? root->name() : "scene") + "\" failed: " + e.what());
    }
    --building_;
    if (building_ > 0) return;
    // Everything made while building is placed at once, parents before children, so
    // onCreate sees a complete tree with every reference set.
    std::vector<Scene*> scenes = loadedScenes();
    for (Scene* s : scenes) {
        auto roots = s->roots();
        for (auto& r : roots)
            if (!EA::placed(*r)) place(*r);
            else {
                std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
                    auto kids = o.children();
                    for (auto& ch : kids) {
                        if (!EA::placed(*ch)) place(*ch);
                        else visit(*ch);
                    }
                };
                visit(*r);
            }
    }
}

SceneObject* Engine::instantiate(const Template& tmpl, SceneObject* parent) {
    if (!tmpl) {
        log_.error("instantiate: the template \"" + tmpl.name + "\" is empty");
        return nullptr;
    }
    SceneObject* root = newObject(tmpl.name, parent);
    buildDeferred([&] { tmpl.build(*root); }, root);
    return root;
}

SceneObject* Engine::instantiate(const Template& tmpl, SceneObject* parent, Vec2 worldPosition,
                                 float worldRotation) {
    if (!tmpl) return instantiate(tmpl, parent);
    SceneObject* root = newObject(tmpl.name, parent);
    buildDeferred(
        [&] {
            tmpl.build(*root);
            root->setPosition(worldPosition);
            root->setRotation(worldRotation);
        },
        root);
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
    std::shared_ptr<SceneObject> held = *it;
    from.erase(it);
    EA::roots(*persistent_).push_back(held);
    std::function<void(SceneObject&)> setScene = [&](SceneObject& o) {
        EA::setScene(o, persistent_.get());
        for (auto& ch : o.children()) setScene(*ch);
    };
    setScene(*root);
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
        if (!o.activeInHierarchy() || !o.alive()) return;
        if (o.tag() == tag) out.push_back(&o);
        for (auto& ch : o.children()) visit(*ch);
    };
    for (Scene* s : loadedScenes())
        for (auto& r : s->roots()) visit(*r);
    return out;
}

SceneObject* Engine::find(std::string_view name) {
    SceneObject* found = nullptr;
    std::function<bool(SceneObject&)> visit = [&](SceneObject& o) {
        if (!o.activeInHierarchy() || !o.alive()) return false;
        if (o.name() == name) { found = &o; return true; }
        for (auto& ch : o.children())
            if (visit(*ch)) return true;
        return false;
    };
    for (Scene* s : loadedScenes())
        for (auto& r : s->roots())
            if (visit(*r)) return found;
    return nullptr;
}

void Engine::updateLayoutNow() { ui_->layout(); }

void Engine::replaceActiveScene(int buildIndex) {
    if (active_) destroyAllOf(*active_);
    const SceneEntry& entry = config_.scenes[static_cast<size_t>(buildIndex)];
    active_ = std::make_unique<Scene>(entry.name, buildIndex);
    log_.info("scene \"" + entry.name + "\" loaded");
    Scene& scene = *active_;
    buildDeferred([&] { entry.build(scene, *this); }, nullptr);
}

void Engine::destroyAllOf(Scene& scene) {
    // onDestroy handlers may create objects in the scene that is going; they go too.
    for (int round = 0; round < 32; ++round) {
        auto roots = scene.roots();
        if (roots.empty()) return;
        for (auto& r : roots) destroyNow(*r);
        flushDestroys();
    }
    log_.error("scene \"" + scene.name() + "\" kept making objects while it was taken down; the rest is dropped");
}

void Engine::collectLive(Scene& scene, std::vector<Ref<Component>>& out) {
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (EA::live(*c)) out.emplace_back(c.get());
        for (auto& ch : o.children()) visit(*ch);
    };
    for (auto& r : scene.roots()) visit(*r);
}

void Engine::step(const std::vector<InputEvent>& input) {
    inFrame_ = true;
    ++frame_;
    EA::advance(time_, Time::kStep, frame_);
    scheduler_.beginFrame(frame_);
    const float dt = time_.deltaTime();
    const float realDt = time_.unscaledDeltaTime();

    ui_->handleInput(input);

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

    std::vector<Ref<Component>> live;
    live.reserve(1024);
    for (Scene* s : loadedScenes()) collectLive(*s, live);
    for (auto& ref : live) {
        Component* c = ref.get();
        if (c && EA::live(*c) && EA::started(*c) && !EA::silenced(*c)) EA::callFrame(*c);
    }

    std::vector<SceneObject*> dueDestroys;
    scheduler_.tick(dt, realDt, dueDestroys);
    for (SceneObject* o : dueDestroys) destroy(o);

    tweens_->step(dt, realDt);
    animators_->step(dt, realDt);
    physics_->step(dt);
    ui_->layout();

    flushDestroys();
    loader_->endOfFrame();
    prefs_->commitIfDirty();
    inFrame_ = false;
}

}  // namespace spin
