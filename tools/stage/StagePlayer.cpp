#include "tools/stage/StagePlayer.hpp"

#include <algorithm>
#include <climits>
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

bool goalsMet(const Controller& c) {
    return c.collectedGreenPoints >= c.totalGreenPoints && c.collectedDiamonds >= c.minNumOfDiamondsToGet;
}

bool allCollected(const Controller& c) {
    return c.collectedGreenPoints >= c.totalGreenPoints && c.collectedDiamonds >= c.totalGems;
}

class Play {
public:
    Play(const PlayOptions& options, int index)
        : options_(options), rng_(options.seed * 7919u + static_cast<uint64_t>(index)) {
        // Time mode: no ball budget, and the clock the caller opened.
        engine_ = probe::openStage(options.stage, false, options.assetOverlays,
                                   options.seed + static_cast<uint64_t>(index));
        engine_->step();
    }

    // Plays to the result; the record's line, or nothing when the stage did not open.
    std::string run() {
        Controller* c = Controller::instance.get();
        if (!c || c->stageNum != options_.stage) return {};
        record_.par = c->totalMovesReqFor3Stars;
        const int limit = PlayOptions::kMaxSeconds * kFps;
        while (!probe::levelOver(*c) && frames_ < limit && fired_ < PlayOptions::kMaxBalls) {
            for (int i = 0; c->timeCount < c->shootBallDelay && i < 10 * kFps; ++i) step();
            if (options_.player == PlayOptions::Player::Aiming)
                aimAndShoot(*c);
            else
                tapBlindly(*c);
        }
        // The last ball's flight.
        for (int i = 0; i < 3 * kFps && !probe::levelOver(*c) && record_.allBalls < 0; ++i) step();
        return record_.line();
    }

private:
    void step() {
        engine_->step();
        ++frames_;
        const Controller* c = Controller::instance.get();
        if (!c) return;
        if (record_.goalBalls < 0 && goalsMet(*c)) record_.goalBalls = fired_, record_.goalFrames = frames_;
        if (record_.allBalls < 0 && allCollected(*c)) {
            record_.allBalls = fired_, record_.allFrames = frames_;
            record_.allStars = c->starsEarned();
        }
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
        // hazards may end the level; the clock runs on meanwhile.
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
        ++probe::shotsTried();
        const int code = probe::inCopy(
            [this] {
                Controller& c = *Controller::instance.get();
                const int collectedBefore = c.collectedGreenPoints + c.collectedDiamonds;
                const Ref<SceneObject> armedBefore(probe::armedTarget(c));
                follow(c);
                if (probe::isShown(c.LevelFailedPanel)) return 0;
                // A win that leaves targets behind (a hazard hit once the goals are met) is
                // no aim of a player who can still collect them.
                if (probe::isShown(c.LevelCompletePanel)) return c.starsEarned() > 1 ? 1 : 0;
                // Collecting another target while one is armed wastes the arming ball.
                if (c.collectedGreenPoints + c.collectedDiamonds > collectedBefore)
                    return armedBefore ? 0 : 1;
                return !armedBefore && probe::armedTarget(c) ? 1 : 0;
            },
            0);
        return code == 1 ? Shot::Useful : Shot::Useless;
    }

    const PlayOptions& options_;
    std::mt19937_64 rng_;
    std::unique_ptr<Engine> engine_;
    PlayRecord record_;
    int frames_ = 0;
    int fired_ = 0;
};

}  // namespace

std::string PlayRecord::line() const {
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d\n", goalBalls, goalFrames, allBalls, allFrames,
                  allStars, par);
    return text;
}

bool PlayRecord::parse(const std::string& line, PlayRecord& out) {
    return std::sscanf(line.c_str(), "%d %d %d %d %d %d", &out.goalBalls, &out.goalFrames, &out.allBalls,
                       &out.allFrames, &out.allStars, &out.par) == 6;
}

Tally PlayReport::withMoves(int moves) const {
    Tally t;
    for (const PlayRecord& p : plays) {
        ++t.plays;
        if (p.allBalls >= 0 && p.allBalls <= moves)
            ++t.wins, ++t.stars[std::clamp(p.allStars, 2, 3)];
        else if (p.goalBalls >= 0 && p.goalBalls <= moves)
            ++t.wins, ++t.stars[1];
    }
    return t;
}

Tally PlayReport::withSeconds(double seconds) const {
    Tally t;
    const double frames = seconds * kFps;
    for (const PlayRecord& p : plays) {
        ++t.plays;
        if (p.allFrames >= 0 && p.allFrames <= frames)
            ++t.wins, ++t.stars[std::clamp(p.allStars, 2, 3)];
        else if (p.goalFrames >= 0 && p.goalFrames <= frames)
            ++t.wins, ++t.stars[1];
    }
    return t;
}

double PlayReport::goalSecondsQuantile(double q) const {
    std::vector<int> frames;
    for (const PlayRecord& p : plays) frames.push_back(p.goalFrames >= 0 ? p.goalFrames : INT_MAX);
    if (frames.empty()) return -1.0;
    std::sort(frames.begin(), frames.end());
    const int f =
        frames[std::min(frames.size() - 1, static_cast<size_t>(q * static_cast<double>(frames.size())))];
    return f == INT_MAX ? -1.0 : static_cast<double>(f) / kFps;
}

std::string playOnce(const PlayOptions& options, int index) { return Play(options, index).run(); }

}  // namespace spin
