#pragma once
// A loaded scene: its root objects and its button dispatcher. Scenes are built in code by
// the builder registered for their name in the scene list (SceneList.hpp).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Keys.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

class Scene {
public:
    using Dispatcher = std::function<void(const std::string& command)>;

    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

    const std::string& name() const { return name_; }
    // -1 for the set of objects that survive scene changes.
    int buildIndex() const { return buildIndex_; }
    // In order; read them within the call, keep a Ref to hold on to one.
    const std::vector<Owned<SceneObject>>& roots() const { return roots_; }

    // Every button of this scene sends its command name here.
    void setDispatcher(Dispatcher d) { dispatcher_ = std::move(d); }
    const Dispatcher& dispatcher() const { return dispatcher_; }

    // Shortcuts. Keys that no text field takes come here, and so does the window's loss of
    // focus, on the first frame after the window is back (nothing steps while it is away).
    // Both run in the frame's input step, after the pointer input of that frame, and may do
    // what a button callback may. Only the active scene hears them.
    using KeyHandler = std::function<void(Key key)>;
    void setKeyHandler(KeyHandler h) { keyHandler_ = std::move(h); }
    const KeyHandler& keyHandler() const { return keyHandler_; }
    void setFocusLostHandler(std::function<void()> h) { focusLostHandler_ = std::move(h); }
    const std::function<void()>& focusLostHandler() const { return focusLostHandler_; }

private:
    friend class EngineAccess;
    std::string name_;
    int buildIndex_;
    std::vector<Owned<SceneObject>> roots_;
    Dispatcher dispatcher_;
    KeyHandler keyHandler_;
    std::function<void()> focusLostHandler_;
};

struct SceneEntry {
    std::string name;
    std::function<void(Scene& scene, Runtime& runtime)> build;
};

// The fixed scene list: build index = position in the list.
using SceneList = std::vector<SceneEntry>;

}  // namespace spin
