#pragma once
// What game code sees of the engine: reached from any component as runtime().
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ads.hpp"
#include "platform/Assets.hpp"
#include "platform/Collation.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/MainThread.hpp"
#include "platform/Math.hpp"
#include "platform/OnlineBackend.hpp"
#include "platform/Preferences.hpp"
#include "platform/Random.hpp"
#include "platform/Scenes.hpp"
#include "platform/Screen.hpp"
#include "platform/Social.hpp"
#include "platform/StageJudge.hpp"
#include "platform/Template.hpp"
#include "platform/Time.hpp"
#include "platform/Tweens.hpp"

namespace spin {

class SceneObject;
class Component;

class Runtime {
public:
    virtual ~Runtime() = default;

    virtual Time& time() = 0;
    virtual Scenes& scenes() = 0;
    virtual Preferences& prefs() = 0;
    virtual Assets& assets() = 0;
    virtual Device& device() = 0;
    // Each language's own order and search of texts.
    virtual Collation& collation() = 0;
    virtual Log& log() = 0;
    virtual Random& random() = 0;
    virtual Tweens& tweens() = 0;
    // The services beyond the engine, and the way back to the main thread from their threads.
    virtual MainThread& mainThread() = 0;
    virtual Ads& ads() = 0;
    virtual Social& social() = 0;
    // The online game backend: the configured server, or the board embedded in the game.
    virtual OnlineBackend& online() = 0;
    // The judge of the stages a player builds (StageJudge.hpp).
    virtual StageJudge& stageJudge() = 0;

    // A new empty object under `parent`, or a root of the active scene.
    virtual SceneObject* create(std::string name, SceneObject* parent = nullptr) = 0;
    // Builds a copy of the template under `parent` (or as a root of the active scene). The
    // copy is placed (onCreate, onEnable) once it is complete; from inside a template's or a
    // scene's build function it waits for that whole build. Called from a callback, it
    // places only its own objects.
    virtual SceneObject* instantiate(const Template& tmpl, SceneObject* parent = nullptr) = 0;
    // As above, placed at a world position and rotation.
    virtual SceneObject* instantiate(const Template& tmpl, SceneObject* parent, Vec2 worldPosition,
                                     float worldRotation) = 0;
    // A copy at the template's own world position and rotation: the root's authored local
    // position and rotation are taken as world values, under `parent` (or as a root of the
    // active scene). Its scale stays the authored local scale.
    virtual SceneObject* instantiateInPlace(const Template& tmpl, SceneObject* parent) = 0;
    // Destroys the object and its subtree at the end of the frame, or once `delaySeconds`
    // of game time have passed. From then on (from when the delay falls due) the subtree
    // hears nothing more (SceneObject::isBeingDestroyed).
    virtual void destroy(SceneObject* object, float delaySeconds = 0.0f) = 0;
    virtual void destroy(Component* component) = 0;
    // Moves the object's root, with everything under it, into the set that survives scene
    // changes. Called on a child it keeps the whole root (and logs that once); a singleton
    // copy that removes itself must not call it, or its root is kept too.
    virtual void keepAcrossScenes(SceneObject* object) = 0;

    // Active objects with that tag, in tree order, in every loaded scene.
    virtual std::vector<SceneObject*> findAllWithTag(std::string_view tag) = 0;
    // The first active object of that name, in tree order.
    virtual SceneObject* find(std::string_view name) = 0;

    // The canvas as the screen shapes it; it changes when the window does, and the layout of
    // the frame that sees the change uses the new shape.
    virtual const ScreenShape& screen() const = 0;
    // Lays out every rectangle transform now instead of at the end of the frame.
    virtual void updateLayoutNow() = 0;
    // The interface language, so that text is drawn with the right face ("ja", "zh", ...).
    virtual void setTextLanguage(std::string_view code) = 0;
    // Ends the run after this frame.
    virtual void quit() = 0;
};

}  // namespace spin
