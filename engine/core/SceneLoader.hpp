#pragma once
// Scene loading by name or build index. Loads are carried out at the end of the frame;
// asynchronous ones report progress over a few frames first, so a loading screen can
// show them, and wait at 0.9 while activation is held back.
#include <memory>
#include <string>

#include "platform/Scene.hpp"
#include "platform/Scenes.hpp"

namespace spin {

class Engine;

class SceneLoader final : public Scenes {
public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    void load(std::string_view name) override;
    void load(int buildIndex) override;
    std::shared_ptr<SceneLoad> loadAsync(std::string_view name) override;
    std::shared_ptr<SceneLoad> loadAsync(int buildIndex) override;
    int activeBuildIndex() const override;
    const std::string& activeName() const override;
    int count() const override;

    // Frame step 9: advances an asynchronous load, carries out a due one.
    void endOfFrame();
    int indexOf(std::string_view name) const;

private:
    class AsyncLoad;
    void supersede(const char* by);
    Engine& engine_;
    int pending_ = -1;
    std::shared_ptr<AsyncLoad> async_;
};

}  // namespace spin
