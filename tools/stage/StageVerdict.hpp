#pragma once
// The verdict on one stage file, as the game's editor shows it while a player builds: what
// the checks refuse, which targets no ball can reach (StageReach.hpp), whether each mode can
// be won with the stage's budgets, with how many balls and seconds, whether three stars can
// be had, and how often the model players win it. Each part is printed as one line of JSON
// the moment it is found, so that a reader sees the quick parts first:
//
//   {"check":{"problems":[{"path":"/children/2","message":"..."}]}}        always first
//   {"reach":{"targets":7,"unreachable":["/children/3"]}}
//   {"mode":"normal","won":true,"stars":2,"balls":6,"seconds":9.5,"budget":6}
//   {"mode":"time","won":false,"budget":40}                   budget: the stage's own
//   {"threeStars":{"won":true,"balls":4,"seconds":7.2,"par":4,"gems":3}}
//   {"player":"aiming","normal":0.92,"normalThreeStars":0.75,"time":0.95}
//   {"player":"tapping","normal":0.05,"normalThreeStars":0,"time":0.1}
//   {"done":true}                                                          always last
//
// The modes are searched with the stage's own budgets (the level's end depends on them: with
// goals met but fewer than three gems in, a level runs on to its last ball or second); three
// stars with the balls three stars allow ("par": one a target, two an orange one), which with
// fewer than three gems on the stage must also be the stage's budget. A stage the checks
// refuse, or one with a target out of reach, gets no search: its modes come as "won":false
// with "blocked":true. The model players play on an open budget (StagePlayer.hpp) and their
// rates are for the stage's budgets. Wins and plays are kept in the stage tool's cache under
// the stage's text.
#include <ostream>
#include <string>
#include <vector>

namespace spin::verdict {

struct VerdictOptions {
    std::vector<std::string> assetOverlays;
    float searchSeconds = 20.0f;  // wall-clock time for each search for a win
    int plays = 12;               // plays of each model player
    int jobs = 0;                 // processes at once; 0: one per core
    std::string cache;            // empty: the stage tool's default
    bool useCache = true;
};

// Judges the stage file's text, writing the lines to `out` as they come; the tool's exit
// code (0 once "done" is written, also for a stage that cannot be won).
int judge(const std::string& stageText, const VerdictOptions& options, std::ostream& out);

}  // namespace spin::verdict
