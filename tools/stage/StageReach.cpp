#include "tools/stage/StageReach.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/Engine.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/gameplay/MazeScript.hpp"
#include "tools/stage/Jobs.hpp"
#include "tools/stage/StageProbe.hpp"

namespace spin::reach {

namespace {

constexpr int kFps = 60;
// Slices of the window looked at by processes of their own.
constexpr int kSlices = 8;

bool isTargetTag(std::string_view tag) {
    return tag == "GreenPoint" || tag == "Diamond" || tag == "OrangePoint" || tag == "OrangeGem";
}

void collectTargets(SceneObject& o, std::vector<Ref<SceneObject>>& out) {
    if (isTargetTag(o.tag())) out.emplace_back(&o);
    for (int i = 0; i < o.childCount(); ++i) collectTargets(*o.child(i), out);
}

// The stage's targets in file order. The pictures a part makes go first among its children,
// but they carry no tag, so the order of the tagged objects is the file's.
std::vector<Ref<SceneObject>> stageTargets(const Controller& c) {
    std::vector<Ref<SceneObject>> targets;
    if (SceneObject* parent = c.StageParent.get())
        for (int i = 0; i < parent->childCount(); ++i)
            if (SceneObject* root = parent->child(i); root->get<MazeScript>()) collectTargets(*root, targets);
    return targets;
}

// One process's part of a look: the stage opened, what earlier looks reached taken off, and
// shots tried on the frames [first, last) after the shot delay. The indices reached, one a
// line.
class Look {
public:
    Look(const ReachOptions& options, const std::set<int>& taken) : options_(options) {
        engine_ = probe::openStage(options.stage, true, options.assetOverlays);
        engine_->step();
        Controller* c = Controller::instance.get();
        if (!c || c->stageNum != options.stage) return;
        targets_ = stageTargets(*c);
        for (int i : taken)
            if (i < static_cast<int>(targets_.size()) && targets_[static_cast<size_t>(i)])
                engine_->destroy(targets_[static_cast<size_t>(i)].get());
        engine_->step();
        for (const Ref<SceneObject>& t : targets_) alive_.push_back(static_cast<bool>(t));
        for (int i = 0; c->timeCount < c->shootBallDelay && i < 10 * kFps; ++i) engine_->step();
        opened_ = true;
    }

    std::string run(int first, int last) {
        if (!opened_) return "none\n";
        // Written by each copy that fires: the index of what its ball reached, or -1.
        void* shared = mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) return "none\n";
        int* slot = static_cast<int*>(shared);
        for (int f = 0; f < first; ++f) engine_->step();
        std::set<int> reached;
        for (int f = first; f < last; f += options_.scanStep) {
            *slot = -1;
            probe::inCopy(
                [&] {
                    *slot = shoot();
                    return 0;
                },
                1);
            if (*slot >= 0) reached.insert(*slot);
            for (int i = 0; i < options_.scanStep; ++i) engine_->step();
        }
        munmap(shared, sizeof(int));
        std::string text;
        for (int i : reached) text += std::to_string(i) + "\n";
        return text;
    }

private:
    // In a copy: fires now and follows the ball; the index of the target it collected or
    // armed, or -1.
    int shoot() {
        Controller& c = *Controller::instance.get();
        std::string why;
        engine_->ui().tap(&why);
        engine_->step();
        Ref<SceneObject> ball = probe::newestBall(c);
        const int maxFlight = static_cast<int>(options_.maxFlightSeconds * kFps);
        for (int f = 0; f < maxFlight && ball && !probe::levelOver(c); ++f) {
            if (probe::flewOff(c, *ball.get())) break;
            engine_->step();
        }
        engine_->step();  // a collected target is gone at the end of the frame that hit it
        const SceneObject* armed = probe::armedTarget(c);
        for (size_t i = 0; i < targets_.size(); ++i) {
            const Ref<SceneObject>& t = targets_[i];
            if (alive_[i] && (!t || t.get() == armed)) return static_cast<int>(i);
        }
        return -1;
    }

    const ReachOptions& options_;
    std::unique_ptr<Engine> engine_;
    std::vector<Ref<SceneObject>> targets_;
    std::vector<bool> alive_;  // not taken off before the look
    bool opened_ = false;
};

// How many targets the stage has; -1 when it does not open. Counted in a copy, so that this
// process keeps no engine for the looks to fork from.
int targetCount(const ReachOptions& options) {
    void* shared = mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return -1;
    int* count = static_cast<int*>(shared);
    *count = -1;
    probe::inCopy(
        [&] {
            auto engine = probe::openStage(options.stage, true, options.assetOverlays);
            engine->step();
            if (const Controller* c = Controller::instance.get(); c && c->stageNum == options.stage)
                *count = static_cast<int>(stageTargets(*c).size());
            return 0;
        },
        1);
    const int n = *count;
    munmap(shared, sizeof(int));
    return n;
}

void collectPaths(const nlohmann::json& node, const std::string& path, std::vector<std::string>& out) {
    if (!node.is_object()) return;
    if (auto tag = node.find("tag");
        tag != node.end() && tag->is_string() && isTargetTag(tag->get<std::string>()))
        out.push_back(path.empty() ? "/" : path);
    auto children = node.find("children");
    if (children == node.end() || !children->is_array()) return;
    for (size_t i = 0; i < children->size(); ++i)
        collectPaths((*children)[i], path + "/children/" + std::to_string(i), out);
}

}  // namespace

std::optional<std::vector<int>> unreachableTargets(const ReachOptions& options) {
    const int count = targetCount(options);
    if (count < 0) return std::nullopt;
    const int window = static_cast<int>(options.windowSeconds * kFps);
    const int slice = (window + kSlices - 1) / kSlices;
    std::set<int> reached;
    for (int round = 0; round < options.rounds && static_cast<int>(reached.size()) < count; ++round) {
        const auto looks = jobs::run(kSlices, options.jobs, [&](int s) {
            Look look(options, reached);
            // Each slice starts on the scan's own beat, so that the slices together try
            // every scanStep-th frame.
            const int first = (s * slice) / options.scanStep * options.scanStep;
            return look.run(first, std::min(window, (s + 1) * slice));
        });
        size_t before = reached.size();
        for (const auto& text : looks) {
            if (!text || *text == "none\n") return std::nullopt;
            std::istringstream lines(*text);
            for (int i; lines >> i;) reached.insert(i);
        }
        if (reached.size() == before) break;
    }
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        if (!reached.count(i)) out.push_back(i);
    return out;
}

std::vector<std::string> targetPaths(const std::string& stageText) {
    std::vector<std::string> out;
    const auto json = nlohmann::json::parse(stageText, nullptr, false);
    if (json.is_discarded()) return out;
    collectPaths(json, "", out);
    return out;
}

}  // namespace spin::reach
