#pragma once
// The runtime behind the platform interfaces.
//
// One frame (step()), in this order:
//   1. time advances by one fixed step of 1/60 s (game time by that times the time scale)
//   2. input is routed to buttons, tap areas and input fields; then the callbacks handed over
//      from other threads (platform/MainThread.hpp) run, in the order they were posted:
//      advert and social events, answers of online services
//   3. onFirstFrame for every component that became active and enabled since the last frame
//   4. onFrame, in tree order, over a snapshot of the frame's live components
//   5. delayed calls that are due, then routines that are due
//   6. tweens, animators and particle emitters
//   7. the physics step; contacts are delivered to both objects after it
//   8. layout of rectangle transforms
//   9. end of frame: destructions are carried out, then a pending scene load, then the
//      preference store commits if the frame wrote
// Objects created during 3-7 join the loop at the next frame. The tree is never changed
// under a traversal: destruction waits for 9, re-parenting is safe because every
// traversal works on a snapshot.
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/InputEvent.hpp"
#include "engine/core/EngineConfig.hpp"
#include "engine/core/Scheduler.hpp"
#include "engine/core/StepList.hpp"
#include "platform/Runtime.hpp"
#include "platform/Scene.hpp"

namespace spin {

class AdLayer;
class AdPause;
class AssetStore;
class AudioOut;
class HandOverQueue;
class LocalEventLog;
class Backend;
class BoardClient;
class DesktopDevice;
class IcuCollation;
class PhysicsWorld;
class SceneLoader;
class TweenSystem;
class UiSystem;
class SqlitePreferences;
class Animator;
class ParticleEmitter;

// Rounds of destructions asked for by onDestroy handlers (and of objects made by them while
// a scene is taken down) that one end of frame carries out; past it, the rest waits for the
// next frame, or is dropped with the scene, and that is logged.
inline constexpr int kMaxDestructionRounds = 32;

class Engine final : public Runtime {
public:
    // The backend may be null (tests): then sound goes to a recording mixer and no
    // window exists.
    Engine(EngineConfig config, Backend* backend = nullptr);
    ~Engine() override;

    // Builds scene 0. Call once before the first step.
    void start();
    // Runs one frame (see the table above) with the given input.
    void step(const std::vector<InputEvent>& input = {});
    // Commits the store; objects stay as they are.
    void shutdown();
    bool quitRequested() const { return quitRequested_; }

    // Runtime.
    Time& time() override { return time_; }
    Scenes& scenes() override;
    Preferences& prefs() override;
    Assets& assets() override;
    Device& device() override;
    Collation& collation() override;
    Log& log() override { return log_; }
    Random& random() override { return random_; }
    Tweens& tweens() override;
    MainThread& mainThread() override;
    Ads& ads() override;
    Social& social() override;
    OnlineBackend& online() override;
    StageJudge& stageJudge() override { return *judge_; }
    SceneObject* create(std::string name, SceneObject* parent = nullptr) override;
    SceneObject* instantiate(const Template& tmpl, SceneObject* parent = nullptr) override;
    SceneObject* instantiate(const Template& tmpl, SceneObject* parent, Vec2 worldPosition,
                             float worldRotation) override;
    SceneObject* instantiateInPlace(const Template& tmpl, SceneObject* parent) override;
    void destroy(SceneObject* object, float delaySeconds = 0.0f) override;
    void destroy(Component* component) override;
    void keepAcrossScenes(SceneObject* object) override;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) override;
    SceneObject* find(std::string_view name) override;
    void updateLayoutNow() override;
    const ScreenShape& screen() const override { return screen_; }
    void setTextLanguage(std::string_view code) override { textLanguage_ = code; }
    void quit() override { quitRequested_ = true; }

    // Engine-side services.
    AssetStore& assetStore() { return *assets_; }
    AudioOut& audio();
    UiSystem& ui() { return *ui_; }
    PhysicsWorld& physics() { return *physics_; }
    StepList<Animator>& animators() { return animators_; }
    StepList<ParticleEmitter>& emitters() { return emitters_; }
    Scheduler& scheduler() { return scheduler_; }
    TweenSystem& tweenSystem() { return *tweens_; }
    AdLayer& adLayer() { return *ads_; }
    HandOverQueue& handOver() { return *handOver_; }
    Backend* backend() const { return backend_; }
    // The output the canvas fills, in pixels (the window's, a screenshot's); the canvas takes
    // its shape, and the configured safe insets (EngineConfig::safeInsets) its notch.
    void setOutputSize(int width, int height);
    // The same, with safe insets (output pixels) that the output reports itself, over the
    // configured ones (a browser's notch, which moves when the phone turns).
    void setOutputSize(int width, int height, const Insets& safePixels);
    // Puts another online backend in place of the configured one (tests, tools).
    void setOnlineBackend(std::unique_ptr<OnlineBackend> online);
    const std::string& textLanguage() const { return textLanguage_; }
    const EngineConfig& config() const { return config_; }

    // Loaded scenes, the active one first, then the set kept across scenes.
    std::vector<Scene*> loadedScenes() const;
    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }

    // Lifecycle hooks used by the platform types (Lifecycle.cpp).
    void attachComponent(SceneObject& object, std::shared_ptr<Component> component);
    void setObjectActive(SceneObject& object, bool active);
    void setComponentEnabled(Component& component, bool enabled);
    void reparent(SceneObject& object, SceneObject* parent, bool keepWorld);
    // Counts re-parentings, so that systems can tell that no object changed parents.
    uint64_t hierarchyEpoch() const { return hierarchyEpoch_; }
    void setSiblingIndex(SceneObject& object, int index);

    // Runs `fn` when the build under way (a template's or a scene's) has made all its
    // objects, before any of them is placed: template files resolve references to objects
    // of the copy this way. Outside a build it runs at once.
    void afterBuild(std::function<void()> fn);

    // Scene changes (SceneLoader).
    void replaceActiveScene(int buildIndex);

private:
    friend class SceneLoader;
    void place(SceneObject& object);
    void activate(SceneObject& object, bool parentActive);
    void deactivate(SceneObject& object);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void collectLive(Scene& scene, std::vector<Ref<Component>>& out);
    void flushDestroys();
    void destroyNow(SceneObject& object);
    void detachFromTree(SceneObject& object);
    void destroyAllOf(Scene& scene);
    SceneObject* newObject(std::string name, SceneObject* parent);
    // Runs `build` with the objects it makes held back, then places them (see the .cpp).
    void buildDeferred(const std::function<void()>& build, const std::string& what);
    SceneObject* instantiate(const Template& tmpl, SceneObject* parent,
                             const std::function<void(SceneObject&)>& placeRoot);

    EngineConfig config_;
    Backend* backend_;
    Log log_;
    Random random_;
    Time time_;
    Scheduler scheduler_;
    std::unique_ptr<DesktopDevice> device_;
    std::unique_ptr<IcuCollation> collation_;
    std::unique_ptr<SqlitePreferences> prefs_;
    std::unique_ptr<AssetStore> assets_;
    std::unique_ptr<AudioOut> ownAudio_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<TweenSystem> tweens_;
    StepList<Animator> animators_;
    StepList<ParticleEmitter> emitters_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<HandOverQueue> handOver_;
    std::unique_ptr<LocalEventLog> social_;
    std::unique_ptr<AdPause> adPause_;
    // Its worker posts through the hand-over queue, so it goes before it.
    std::unique_ptr<StageJudge> judge_;
    // Last, so that it goes first: its network may still report from threads of its own.
    std::unique_ptr<AdLayer> ads_;
    // Made on first use, after the preferences that may name its server.
    std::unique_ptr<OnlineBackend> online_;
    // The same, when it is the engine's own: runs without a paced clock wait for its
    // answers once a frame (BoardClient::settle).
    BoardClient* ownOnline_ = nullptr;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    // Each build under way, the innermost last: what it made (activation waits for it) and
    // what is to run once its function returns.
    struct Build {
        std::vector<Ref<SceneObject>> made;
        std::vector<std::function<void()>> after;
    };
    std::vector<Build> builds_;
    int64_t frame_ = 0;
    uint64_t placementClock_ = 0;  // counts placement changes (SceneObject's stamps)
    uint64_t hierarchyEpoch_ = 0;  // counts re-parentings
    bool inFrame_ = false;
    bool quitRequested_ = false;
    std::string textLanguage_ = "en";
    ScreenShape screen_;
};

}  // namespace spin
