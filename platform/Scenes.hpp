#pragma once
// The scene list and scene loading. A load replaces every loaded scene object except those
// kept across scenes; it is carried out at the end of the frame that asked for it, after the
// frame's destructions, so the caller's frame finishes in the old scene.
#include <memory>
#include <string>
#include <string_view>

namespace spin {

class SceneLoad {
public:
    virtual ~SceneLoad() = default;
    // 0 to 0.9 while loading, 0.9 while waiting for activation, 1 once active.
    virtual float progress() const = 0;
    virtual bool isDone() const = 0;
    // Cleared, the load stops at 0.9 until it is set again.
    virtual void setAllowActivation(bool allow) = 0;
};

class Scenes {
public:
    virtual ~Scenes() = default;

    // Unknown names and indices are logged and ignored.
    virtual void load(std::string_view name) = 0;
    virtual void load(int buildIndex) = 0;
    // Builds the scene over several frames, reporting progress.
    virtual std::shared_ptr<SceneLoad> loadAsync(std::string_view name) = 0;
    virtual std::shared_ptr<SceneLoad> loadAsync(int buildIndex) = 0;

    virtual int activeBuildIndex() const = 0;
    virtual const std::string& activeName() const = 0;
    virtual int count() const = 0;
};

}  // namespace spin
