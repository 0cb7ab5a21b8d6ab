#include "tools/stage/StagePlayer.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include "engine/core/Engine.hpp"
#include "engine/ui/UiSystem.hpp"
#include "tools/stage/StageProbe.hpp"

namespace spin {

namespace {

constexpr int kFps = 60;
// Frames a shot's window is measured up to.
constexpr int kMaxWindow = 30;
// Exit codes of a look for a window: 0 is none, else 1 + the frames to its middle / 2.
constexpr int kNoWindow = 0;
constexpr int kMaxLookFrames = 2 * 254;

enum class Shot { Useless, Useful };

class Play {
public:
    Play(const PlayOptions& options, int index)
        : options_(options), rng_(options.seed * 7919u + static_cast<uint64_t>(index)) {
        engine_ = probe::openStage(options.stage, options.normalMode, options.assetOverlays,
                                   options.seed + static_cast<uint64_t>(index));
        engine_->step();
    }

    // Plays to the result; the line the report is made from, or nothing when the stage did
    // not open or the play never ended.
    std::string run() {
        Controller* c = Controller::instance.get();
        if (!c || c->stageNum != options_.stage) return {};
        const int limit = (options_.normalMode ? 600 : static_cast<int>(c->TotalTime) + 15) * kFps;
        while (!probe::levelOver(*c) && frames_ < limit) {
            if (options_.normalMode && c->moves <= 0) {  // the last balls decide
                step();
                continue;
            }
            for (int i = 0; c->timeCount < c->shootBallDelay && i < 10 * kFps; ++i) step();
            if (options_.player == PlayOptions::Player::Aiming)
                aimAndShoot(*c);
            else
                tapBlindly(*c);
        }
        if (!probe::levelOver(*c)) return {};
        const bool won = probe::isShown(c->LevelCompletePanel);
        char line[96];
        std::snprintf(line, sizeof line, "%d %d %d %d\n", won ? 1 : 0, won ? c->starsEarned() : 0, fired_,
                      frames_);
        return line;
    }

private:
    void step() {
        engine_->step();
        ++frames_;
    }

    void tap() {
        std::string why;
        engine_->ui().tap(&why);
        ++fired_;
        step();
    }

    void aimAndShoot(Controller& c) {
        const int look = std::clamp(static_cast<int>(options_.lookSeconds * kFps), 2, kMaxLookFrames);
        int code = kNoWindow;
        // A player waits a while longer before a shot in the blue, which on a stage with
        // hazards may end the level; in time mode the clock runs on meanwhile.
        for (int looks = 3; looks > 0; --looks) {
            code = probe::inCopy([this, look] { return findWindow(look); }, kNoWindow);
            if (code != kNoWindow || looks == 1) break;
            for (int i = 0; i < look && !probe::levelOver(c); ++i) step();
        }
        const int middle = code == kNoWindow ? 0 : (code - 1) * 2;
        std::normal_distribution<double> error(0.0, std::max(options_.jitterMs, 1.0f) / 1000.0 * kFps);
        const int at = std::max(0, middle + static_cast<int>(std::lround(error(rng_))));
        for (int i = 0; i < at && !probe::levelOver(c); ++i) step();
        if (probe::levelOver(c)) return;
        follow(c);
    }

    void tapBlindly(Controller& c) {
        std::uniform_int_distribution<int> gap(0, static_cast<int>(options_.tapGapSeconds * kFps));
        for (int i = gap(rng_); i > 0 && !probe::levelOver(c); --i) step();
        if (!probe::levelOver(c)) tap();
    }

    // Fires now and waits for the ball to end (or to be given up on).
    void follow(Controller& c) {
        tap();
        Ref<SceneObject> ball = probe::newestBall(c);
        const int maxFlight = static_cast<int>(options_.maxFlightSeconds * kFps);
        for (int f = 0; f < maxFlight && ball && !probe::levelOver(c); ++f) {
            if (probe::flewOff(c, *ball.get())) break;
            step();
        }
    }

    // In a copy: the frames from now to the middle of the widest good window that opens
    // within `lookAheadSeconds` of the first one (a player waits a moment for an easier
    // shot, not for ever), as an exit code.
    int findWindow(int look) {
        const int lookAhead = static_cast<int>(options_.lookAheadSeconds * kFps);
        int best = -1, bestWidth = 0, first = -1;
        for (int k = 0; k < look && (first < 0 || k <= first + lookAhead) && bestWidth < kMaxWindow;) {
            if (tryShot() != Shot::Useful) {
                step(), step();
                k += 2;
                continue;
            }
            const int width = 1 + usefulFramesAfter();
            if (width >= options_.minWindowFrames && width > bestWidth) {
                best = k + width / 2, bestWidth = width;
                if (first < 0) first = k;
            }
            for (int i = 0; i < width; ++i) step();
            k += width;
        }
        return best < 0 ? kNoWindow : 1 + best / 2;
    }

    int usefulFramesAfter() {
        return probe::inCopy(
            [this] {
                int n = 0;
                for (; n < kMaxWindow; ++n) {
                    step();
                    if (tryShot() != Shot::Useful) break;
                }
                return n;
            },
            0);
    }

    // What a shot fired now would do, tried in a copy.
    Shot tryShot() {
        const int code = probe::inCopy(
            [this] {
                Controller& c = *Controller::instance.get();
                const int collectedBefore = c.collectedGreenPoints + c.collectedDiamonds;
                const Ref<SceneObject> armedBefore(probe::armedTarget(c));
                follow(c);
                if (probe::isShown(c.LevelFailedPanel)) return 0;
                // A win that leaves targets behind (a hazard hit once the goals are met, the
                // early end at three gems) is taken only with no ball to spare.
                if (probe::isShown(c.LevelCompletePanel)) return c.starsEarned() > 1 || lastBall(c) ? 1 : 0;
                // Collecting another target while one is armed wastes the arming ball.
                if (c.collectedGreenPoints + c.collectedDiamonds > collectedBefore)
                    return armedBefore ? 0 : 1;
                return !armedBefore && probe::armedTarget(c) ? 1 : 0;
            },
            0);
        return code == 1 ? Shot::Useful : Shot::Useless;
    }

    bool lastBall(const Controller& c) const { return options_.normalMode && c.moves <= 0; }

    const PlayOptions& options_;
    std::mt19937_64 rng_;
    std::unique_ptr<Engine> engine_;
    int frames_ = 0;
    int fired_ = 0;
};

// One play in a process of its own (the game's singletons belong to one engine), its line
// read back through a pipe.
std::string playOnce(const PlayOptions& options, int index) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string line = Play(options, index).run();
        const bool ok = write(fds[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; pid > 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

}  // namespace

PlayReport playStage(const PlayOptions& options) {
    PlayReport report;
    for (int i = 0; i < options.plays; ++i) {
        int won = 0, stars = 0, fired = 0, frames = 0;
        const std::string line = playOnce(options, i);
        if (std::sscanf(line.c_str(), "%d %d %d %d", &won, &stars, &fired, &frames) != 4) continue;
        ++report.plays;
        if (!won) continue;
        ++report.wins;
        ++report.stars[std::clamp(stars, 1, 3)];
        report.seconds.push_back(static_cast<float>(frames) / kFps);
        report.balls.push_back(fired);
    }
    return report;
}

}  // namespace spin
