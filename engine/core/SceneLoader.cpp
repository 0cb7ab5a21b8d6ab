/*
 * Turns requests for a scene into a replacement of the active one at the end of a frame. A plain
 * load is stored as an index, an asynchronous one as a handle shared with the caller, and
 * endOfFrame() acts on them. A plain load wins over an asynchronous one, and there is at most one
 * of each, a newer request taking the place of the older.
 */
#include "engine/core/SceneLoader.hpp"

#include "engine/core/Engine.hpp"

namespace spin {

class SceneLoader::AsyncLoad final : public SceneLoad {
public:
    explicit AsyncLoad(int index) : index(index) {}
    float progress() const override { return progress_; }
    bool isDone() const override { return done_; }
    void setAllowActivation(bool allow) override { allow_ = allow; }

    int index;
    float progress_ = 0.0f;
    bool done_ = false;
    bool allow_ = true;
};

namespace {
// Frames an asynchronous load takes before it may activate.
constexpr int kAsyncFrames = 6;
}  // namespace

int SceneLoader::indexOf(std::string_view name) const {
    const auto& list = engine_.config().scenes;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

void SceneLoader::load(std::string_view name) {
    const int i = indexOf(name);
    if (i < 0) {
        engine_.log().error("scene \"" + std::string(name) + "\" is not in the scene list");
        return;
    }
    load(i);
}

void SceneLoader::load(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= count()) {
        engine_.log().error("scene index " + std::to_string(buildIndex) + " is not in the scene list");
        return;
    }
    // Only noted here, so the current scene stays in place until the frame ends; of several
    // requests in a frame the last one counts.
    pending_ = buildIndex;
}

std::shared_ptr<SceneLoad> SceneLoader::loadAsync(std::string_view name) {
    const int i = indexOf(name);
    if (i < 0) engine_.log().error("scene \"" + std::string(name) + "\" is not in the scene list");
    // An unknown name goes on as -1, and the caller gets a handle that never finishes.
    return loadAsync(i);
}

std::shared_ptr<SceneLoad> SceneLoader::loadAsync(int buildIndex) {
    auto load = std::make_shared<AsyncLoad>(buildIndex);
    if (buildIndex < 0 || buildIndex >= count()) {
        engine_.log().error("scene index " + std::to_string(buildIndex) + " is not in the scene list");
        return load;  // never progresses
    }
    supersede("another asynchronous load");
    async_ = load;
    return load;
}

void SceneLoader::supersede(const char* by) {
    if (!async_) return;
    // Whoever waits on it must not wait for ever: it reports done, and the log says why.
    engine_.log().warn("asynchronous load of scene index " + std::to_string(async_->index) + " replaced by " +
                       by);
    async_->progress_ = 1.0f;
    async_->done_ = true;
    async_.reset();
}

int SceneLoader::activeBuildIndex() const {
    return engine_.activeScene() ? engine_.activeScene()->buildIndex() : -1;
}

const std::string& SceneLoader::activeName() const {
    // Gives the returned reference something lasting to point to when no scene is active.
    static const std::string none;
    return engine_.activeScene() ? engine_.activeScene()->name() : none;
}

int SceneLoader::count() const { return static_cast<int>(engine_.config().scenes.size()); }

void SceneLoader::endOfFrame() {
    if (pending_ >= 0) {
        const int index = pending_;
        // Cleared before the replacement, so a load requested while the new scene is being built
        // is kept for the next frame.
        pending_ = -1;
        supersede("a plain load");
        engine_.replaceActiveScene(index);
        return;
    }
    if (!async_) return;
    auto load = async_;
    if (load->progress_ < 0.9f) {
        // Each frame adds 0.9 / 6 = 0.15 and returns, so activation comes in a later frame than
        // the last increase.
        load->progress_ = std::min(0.9f, load->progress_ + 0.9f / kAsyncFrames);
        return;
    }
    // Progress rests at 0.9 until the caller allows activation.
    if (!load->allow_) return;
    // Released first for the same reason as the index above; the local pointer keeps the handle
    // alive, and it reports done only once the scene has been replaced.
    async_.reset();
    engine_.replaceActiveScene(load->index);
    load->progress_ = 1.0f;
    load->done_ = true;
}

}  // namespace spin
