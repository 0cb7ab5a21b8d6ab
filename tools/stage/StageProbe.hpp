#pragma once
// What the stage tools look at while they play a stage: the level's panels, the armed orange
// target, the newest ball and whether it has left for good, and a copy of the whole game
// (fork) to try a shot in without spending it.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "game/frontend/LevelChoice.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/ShootBall.hpp"
#include "game/scenes/SceneList.hpp"
#include "game/stages/StageGeometry.hpp"
#include "platform/SceneObject.hpp"
#include "platform/physics/Body.hpp"
#include "tools/stage/ToolEngine.hpp"

namespace spin::probe {

// A started engine on the play scene of `stage`, as the level grid opens it. Its preference
// store lives in memory (the data folder cannot exist), so forked copies share no file.
inline std::unique_ptr<Engine> openStage(int stage, bool normalMode,
                                         const std::vector<std::string>& assetOverlays, uint64_t seed = 1) {
    EngineConfig config;
    config.dataFolder = "/dev/null/spinshot-stage";
    config.assetFolder = tool::packagedAssets();
    config.assetOverlays = assetOverlays;
    config.echoLog = false;
    config.seed = seed;
    config.scenes = gameScenes();
    config.startScene = "GamePlay";
    config.onStart = [stage, normalMode](Runtime& rt) {
        registerGameAssets(rt);
        writeLevelChoice(rt.prefs(), stage, normalMode);
    };
    auto engine = std::make_unique<Engine>(std::move(config));
    engine->start();
    return engine;
}

inline bool isShown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }

inline bool levelOver(const Controller& c) {
    return isShown(c.LevelCompletePanel) || isShown(c.LevelFailedPanel);
}

// The orange target that is armed now (it wears the tag it will be collected as), if any.
inline SceneObject* armedTarget(const Controller& c) {
    SceneObject* o = c.mostRecentCollidedObject.get();
    return o && (o->tag() == "GreenPoint" || o->tag() == "Diamond") ? o : nullptr;
}

inline Ref<SceneObject> newestBall(const Controller& c) {
    SceneObject* parent = c.StageParent.get();
    if (!parent) return {};
    for (int i = parent->childCount() - 1; i >= 0; --i)
        if (parent->child(i)->get<ShootBall>()) return Ref<SceneObject>(parent->child(i));
    return {};
}

// Beyond the launcher's orbit and still heading out: it will not come back.
inline bool flewOff(const Controller& c, SceneObject& ball) {
    if (!c.point) return false;
    const Vec2 out = ball.position() - c.point->position();
    const Body* body = ball.get<Body>();
    return out.length() > stage::kLauncherRadius + 20.0f && body && dot(out, body->velocity()) > 0.0f;
}

// Shots tried in copies of the game, counted over every process of a run: the count lives in
// memory that forked copies share, so the first call must come before the first fork.
inline std::atomic<uint64_t>& shotsTried() {
    static std::atomic<uint64_t>* count = [] {
        void* p = mmap(nullptr, sizeof(std::atomic<uint64_t>), PROT_READ | PROT_WRITE,
                       MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? new std::atomic<uint64_t>(0) : new (p) std::atomic<uint64_t>(0);
    }();
    return *count;
}

// Runs `fn` in a copy of this process and returns its exit code (`failed` when the copy
// could not run or did not exit).
template <class Fn>
int inCopy(Fn fn, int failed) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return failed;
    if (pid == 0) _exit(fn());
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return failed;
    return WEXITSTATUS(status);
}

}  // namespace spin::probe
