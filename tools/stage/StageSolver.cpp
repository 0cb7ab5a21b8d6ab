#include "tools/stage/StageSolver.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/Engine.hpp"
#include "engine/ui/UiSystem.hpp"
#include "tools/stage/Jobs.hpp"
#include "tools/stage/StageFiles.hpp"
#include "tools/stage/StageProbe.hpp"

namespace spin {

namespace {

// Exit codes of the search processes.
constexpr int kSolved = 0;
constexpr int kDeadEnd = 1;
constexpr int kUseless = 2;

// How many useful shots from one state are followed before that state is given up.
constexpr int kMaxBranches = 4;
// Frames a shot's window is measured up to; exit codes carry it, so it stays below 256.
constexpr int kMaxWindow = 30;
// Exit codes carry the distance to a wider window, so the look-ahead and kMaxWindow together
// stay below 256.
constexpr int kMaxLookAhead = 180;
// Exit codes from here up carry a shot's outcome.
constexpr int kOutcomeBase = 100;

using probe::armedTarget;
using probe::isShown;

enum class Outcome { Failed, Won, Collected, Armed, Lost };

class Search {
public:
    Search(const SolveOptions& options, int resultFd)
        : options_(options),
          resultFd_(resultFd),
          start_(std::chrono::steady_clock::now()),
          lookAhead_(std::clamp(static_cast<int>(options.lookAheadSeconds * 60.0f), 0, kMaxLookAhead)),
          // Windows narrower than the minimum are not taken, so looking at every other frame
          // (or every third) still finds every one that is.
          scanStep_(std::clamp(options.minWindowFrames / 2, 1, 3)) {}

    int run() {
        const int stage = options_.stage;
        engine_ = probe::openStage(stage, options_.normalMode, options_.assetOverlays);
        step();
        if (!Controller::instance || Controller::instance->stageNum != stage) return kDeadEnd;
        return from();
    }

private:
    void step() {
        engine_->step();
        ++sinceTap_;
        ++frames_;
    }

    bool outOfTime() const {
        return std::chrono::steady_clock::now() - start_ >
               std::chrono::duration<float>(options_.budgetSeconds);
    }

    // Searches on from the state of this process: every earlier ball has ended.
    int from() {
        Controller* c = Controller::instance.get();
        if (!c) return kDeadEnd;
        if (isShown(c->LevelCompletePanel)) return report(*c);
        if (isShown(c->LevelFailedPanel) || c->moves <= 0) return kDeadEnd;
        for (int waited = 0; c->timeCount < c->shootBallDelay && waited < 600; ++waited) step();
        const int window = static_cast<int>(options_.windowSeconds * 60.0f);
        int branches = 0;
        for (bool acceptLost : {false, true}) {
            if (acceptLost && (options_.strict || c->moves <= 1)) break;
            for (int k = 0; k < window;) {
                if (outOfTime()) return kDeadEnd;
                if (!useful(evaluate(), acceptLost)) {
                    for (int i = 0; i < scanStep_; ++i) step();
                    k += scanStep_;
                    continue;
                }
                // The frames on which this shot works: aim for the middle of them, as a
                // player would, and move on past them if it leads nowhere.
                int frames = 1 + usefulFramesAfter(acceptLost);
                if (frames < options_.minWindowFrames) {  // too fine a timing to ask of a player
                    for (int i = 0; i < frames; ++i) step();
                    k += frames;
                    continue;
                }
                // A player would rather wait a moment for an easier shot.
                if (const int ahead = lookAhead_ > 0 ? widerWindowAhead(acceptLost, frames) : 0; ahead > 0) {
                    for (int i = 0; i < ahead; ++i) step();
                    k += ahead;
                    frames = 1 + usefulFramesAfter(acceptLost);
                }
                for (int i = 0; i < frames / 2; ++i) step();
                const int code = follow(frames, acceptLost);
                if (code == kSolved) return kSolved;
                if (code == kDeadEnd && ++branches >= kMaxBranches) return kDeadEnd;
                for (int i = frames / 2; i < frames; ++i) step();
                k += frames;
            }
        }
        return kDeadEnd;
    }

    static bool useful(Outcome o, bool acceptLost) {
        return o == Outcome::Won || o == Outcome::Collected || o == Outcome::Armed ||
               (acceptLost && o == Outcome::Lost);
    }

    template <class Fn>
    int inCopy(Fn fn) {
        return probe::inCopy(fn, kDeadEnd);
    }

    // What a shot fired now would do.
    Outcome evaluate() {
        const int code = inCopy([this] { return kOutcomeBase + static_cast<int>(shoot()); });
        return code >= kOutcomeBase ? static_cast<Outcome>(code - kOutcomeBase) : Outcome::Failed;
    }

    // How many of the following frames would fire as useful a shot.
    int usefulFramesAfter(bool acceptLost) {
        return inCopy([this, acceptLost] {
            int n = 0;
            for (; n < kMaxWindow; ++n) {
                step();
                if (!useful(evaluate(), acceptLost)) break;
            }
            return n;
        });
    }

    // How many frames from now a wider window than this one (of `frames`) opens, within the
    // look-ahead; 0 when none does.
    int widerWindowAhead(bool acceptLost, int frames) {
        return inCopy([this, acceptLost, frames] {
            int best = frames, bestAt = 0;
            for (int at = 0; at < frames; ++at) step();
            for (int at = frames; at < frames + lookAhead_;) {
                if (!useful(evaluate(), acceptLost)) {
                    for (int i = 0; i < scanStep_; ++i) step();
                    at += scanStep_;
                    continue;
                }
                const int width = 1 + usefulFramesAfter(acceptLost);
                if (width > best) best = width, bestAt = at;
                for (int i = 0; i < width; ++i) step();
                at += width;
            }
            return bestAt;
        });
    }

    // Fires now and searches on from where that ball ends.
    int follow(int windowFrames, bool acceptLost) {
        return inCopy([this, windowFrames, acceptLost] {
            windows_.push_back(windowFrames);
            return useful(shoot(), acceptLost) ? from() : kUseless;
        });
    }

    Outcome shoot() {
        ++probe::shotsTried();
        Controller& c = *Controller::instance.get();
        const int collectedBefore = c.collectedGreenPoints + c.collectedDiamonds;
        const Ref<SceneObject> armedBefore(armedTarget(c));
        waits_.push_back(sinceTap_);
        std::string why;
        engine_->ui().tap(&why);
        sinceTap_ = 0;
        engine_->step();  // the frame a script's tap runs
        ++frames_;
        Ref<SceneObject> ball = probe::newestBall(c);
        const int maxFlight = static_cast<int>(options_.maxFlightSeconds * 60.0f);
        for (int f = 0;
             f < maxFlight && ball && !isShown(c.LevelCompletePanel) && !isShown(c.LevelFailedPanel); ++f) {
            if (probe::flewOff(c, *ball.get())) break;
            step();
        }
        if (isShown(c.LevelFailedPanel)) return Outcome::Failed;
        if (isShown(c.LevelCompletePanel))
            return !options_.strict || c.starsEarned() == 3 ? Outcome::Won : Outcome::Failed;
        if (ball) return Outcome::Lost;
        const bool collected = c.collectedGreenPoints + c.collectedDiamonds > collectedBefore;
        // Collecting something else disarms the armed target: its arming ball was wasted.
        if (collected) return options_.strict && armedBefore ? Outcome::Lost : Outcome::Collected;
        if (!armedBefore && armedTarget(c)) return Outcome::Armed;
        return Outcome::Lost;
    }

    int report(const Controller& c) {
        const std::string balls = std::to_string(waits_.size()) + " balls";
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f s", frames_ / 60.0);
        std::string script =
            "# Stage " + std::to_string(options_.stage) +
            (options_.normalMode
                 ? " in normal mode: " + std::to_string(c.starsEarned()) + " stars with " + balls
                 : " in time mode: won in " + std::string(seconds) + " with " + balls) +
            " (found by spinshot-stage solve)\n";
        script += "# each shot works when fired within this many frames of 1/60 s:";
        for (int w : windows_) script += " " + std::to_string(w);
        script += "\n";
        for (int w : waits_)
            script += (w > 0 ? "frames " + std::to_string(w) + "\n" : std::string()) + "tap\n";
        // The last ball's flight, then a second for the panel to come up.
        script += "frames " + std::to_string(sinceTap_ + 60) + "\ndump state\nquit\n";
        const int narrowest = windows_.empty() ? 0 : *std::min_element(windows_.begin(), windows_.end());
        const std::string message = std::to_string(c.starsEarned()) + " " + std::to_string(waits_.size()) +
                                    " " + std::to_string(narrowest) + " " + std::to_string(frames_) + "\n" +
                                    script;
        if (write(resultFd_, message.data(), message.size()) != static_cast<ssize_t>(message.size()))
            return kDeadEnd;
        return kSolved;
    }

    const SolveOptions& options_;
    int resultFd_;
    std::chrono::steady_clock::time_point start_;
    int lookAhead_;  // frames past a usable window in which a wider one is looked for
    int scanStep_;   // frames between two candidate shots while looking for a window
    std::unique_ptr<Engine> engine_;
    std::vector<int> waits_;    // frames between the end of one tap's frame and the next tap
    std::vector<int> windows_;  // for each shot, on how many frames in a row it works
    int sinceTap_ = 0;
    int frames_ = 0;  // since the stage opened
};

// The result as one text: a line of figures, then the script.
std::string resultText(const SolveResult& r) {
    return std::to_string(r.stars) + " " + std::to_string(r.balls) + " " + std::to_string(r.narrowestWindow) +
           " " + std::to_string(r.frames) + "\n" + r.script;
}

bool parseResult(const std::string& text, SolveResult& r) {
    const size_t line = text.find('\n');
    if (line == std::string::npos ||
        std::sscanf(text.c_str(), "%d %d %d %d", &r.stars, &r.balls, &r.narrowestWindow, &r.frames) != 4)
        return false;
    r.script = text.substr(line + 1);
    r.won = !r.script.empty();
    return r.won;
}

std::string searchSettings(const SolveOptions& o) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %s window=%g budget=%g min=%d flight=%g ahead=%g",
                  o.normalMode ? "normal" : "time", o.strict ? "strict" : "relaxed", o.windowSeconds,
                  o.budgetSeconds, o.minWindowFrames, o.maxFlightSeconds, o.lookAheadSeconds);
    return text;
}

// Raised whenever the scripts' meaning changes, so that old entries are not read as new ones.
constexpr const char* kSolveVersion = "solve 1";

}  // namespace

SolveResult solveStage(const SolveOptions& options) {
    SolveResult result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    std::fflush(nullptr);
    const pid_t root = fork();
    if (root == 0) {
        close(fds[0]);
        _exit(Search(options, fds[1]).run());
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (root > 0) waitpid(root, &status, 0);
    if (root > 0 && WIFEXITED(status) && WEXITSTATUS(status) == kSolved) parseResult(text, result);
    result.stage = options.stage;
    return result;
}

std::vector<SolveResult> solveStages(const std::vector<int>& stages, const SolveRun& run,
                                     const std::function<void(const SolveResult&)>& done) {
    probe::shotsTried();  // shared with the searches' processes from here on
    stagefiles::OpenStages open(run.options.assetOverlays);
    const stagefiles::Cache cache(run.cache.empty() ? stagefiles::Cache::defaultFolder() : run.cache);
    std::vector<SolveResult> out(stages.size());
    std::vector<std::string> keys(stages.size());
    std::vector<size_t> work;
    for (size_t i = 0; i < stages.size(); ++i) {
        out[i].stage = stages[i];
        const auto text = open.add(stages[i]);
        if (!text) continue;
        keys[i] = stagefiles::Cache::key("solve", {kSolveVersion, searchSettings(run.options), *text});
        if (auto hit = run.useCache ? cache.get(keys[i]) : std::nullopt; hit && parseResult(*hit, out[i])) {
            out[i].cached = true;
            if (done) done(out[i]);
        } else {
            work.push_back(i);
        }
    }
    jobs::run(
        static_cast<int>(work.size()), run.jobs,
        [&](int k) {
            SolveOptions o = run.options;
            o.stage = stages[work[static_cast<size_t>(k)]];
            o.assetOverlays = open.overlays();
            const SolveResult r = solveStage(o);
            return r.won ? resultText(r) : std::string();
        },
        [&](int k, const jobs::Result& text) {
            const size_t i = work[static_cast<size_t>(k)];
            if (text && parseResult(*text, out[i]) && run.useCache) cache.put(keys[i], *text);
            if (done) done(out[i]);
        });
    return out;
}

}  // namespace spin
