#pragma once
// The judge of a stage a player builds: it plays the stage as the game would, headless and
// far faster than real time, and tells whether each mode can be won, with how many balls
// and how many seconds, whether three stars can be had, which targets no ball can reach,
// and how often model players win it with its budgets.
//
// Judging takes seconds and runs away from the main thread (in processes of its own: the
// game's singletons belong to one engine). The verdict comes back in parts as they are
// found, each time as the whole verdict so far, through the engine's hand-over queue: the
// update callback runs on the main thread (MainThread.hpp, frame step 2), never inside
// judge(), and may do what a button callback may.
//
//   runtime().stageJudge().judge(stageText, [view = Ref(label)](const StageVerdict& v) {
//       if (view) show(*view, v);
//   });
//
// One stage is judged at a time: a new judge() drops the one before it, whose updates stop
// (the last one it sent may still arrive, and tells its ticket). The judge keeps nothing of
// the caller but the callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace spin {

class MainThread;

struct StageVerdict {
    // One mode, as the search for a win found it.
    struct Mode {
        bool known = false;    // the search has answered
        bool won = false;      // a win was found with the stage's budget
        bool blocked = false;  // no search ran: the stage is refused, or a target is out of reach
        int stars = 0;         // of the win found (3: every target, no ball wasted)
        int balls = 0;         // the balls it fired
        float seconds = 0.0f;  // and its time, from the start to the win
        int budget = 0;        // the stage's own: balls (normal mode) or seconds (time mode)
    };
    // A model player's share of wins with the stage's budgets, from 0 to 1.
    struct Rates {
        bool known = false;
        float normal = 0.0f;
        float normalThreeStars = 0.0f;
        float time = 0.0f;
    };
    struct Problem {
        std::string path;  // JSON pointer into the stage file
        std::string message;
    };

    uint64_t ticket = 0;
    bool checked = false;           // the checks have answered
    std::vector<Problem> problems;  // what the checks refuse; empty: the stage can be played
    bool reachKnown = false;
    int targets = 0;
    std::vector<std::string> unreachable;  // JSON pointers of targets no ball reaches
    Mode normal, time;
    // A three-star win, searched with exactly `par` balls.
    struct ThreeStars {
        bool known = false;
        bool won = false;
        int par = 0;   // the balls three stars allow: one a target, two an orange one
        int gems = 0;  // on the stage, orange ones too
    } threeStars;
    Rates aiming;           // a player who times its shots, with a human error
    Rates tapping;          // one who taps without aiming
    bool finished = false;  // nothing more will come
    std::string failure;    // the judge could not judge (not installed, crashed): why

    // Three stars with the stage's own ball budget: a level ends early once its goals are met
    // and three gems are in, so with more balls than the par it ends before they are spent
    // only on a stage of three gems or more; with fewer it runs on to its last ball.
    bool threeStarsWithBudget() const {
        return threeStars.won &&
               (threeStars.gems >= 3 ? normal.budget >= threeStars.par : normal.budget == threeStars.par);
    }
};

class StageJudge {
public:
    using Ticket = uint64_t;
    using Update = std::function<void(const StageVerdict&)>;

    virtual ~StageJudge() = default;
    // False where no judge can run (no processes, not installed): judge() then answers at
    // once with a finished verdict that says why.
    virtual bool available() const = 0;
    // Starts judging `stageText` (a stage file's JSON) and drops any judging before it.
    virtual Ticket judge(std::string stageText, Update update) = 0;
    // Drops the judging of `ticket` if it still runs.
    virtual void cancel(Ticket ticket) = 0;
    // Engine side, for runs without a paced clock: waits until the judging under way has
    // posted its last update, so that a scripted run is the same run however long the judge
    // takes.
    virtual void settle() {}
};

// Makes the judge when the engine starts; it posts its updates through `mainThread`.
using StageJudgeFactory = std::function<std::unique_ptr<StageJudge>(MainThread& mainThread)>;

}  // namespace spin
