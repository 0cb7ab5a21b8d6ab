#pragma once
// Reading how a level ended from the game's "dump state" output.
#include <regex>
#include <string>

namespace spin::test {

// The stars of the level that "dump state" describes, as the completion panel gives them
// (0 while the level is not won): every target and gem collected with no ball wasted is 3.
inline int starsInState(const std::string& state) {
    auto field = [&state](const char* name) {
        std::smatch m;
        return std::regex_search(state, m, std::regex(std::string("\"") + name + "\": (-?[0-9]+|true|false)"))
                   ? (m[1] == "true"    ? 1
                      : m[1] == "false" ? 0
                                        : std::stoi(m[1]))
                   : -1;
    };
    if (field("levelCompleted") != 1) return 0;
    if (field("collectedDiamonds") < field("totalGems") ||
        field("collectedGreenPoints") < field("totalGreenPoints"))
        return 1;
    return field("totalMoves") - field("ballsLeft") <= field("totalMovesReqFor3Stars") ? 3 : 2;
}

}  // namespace spin::test
