/*
 * Turns a stage number or a text into a template that has passed checkStage, or into nullptr. On
 * failure loadStage logs one line, while parseStage hands the problems to its caller. countStages
 * only asks whether the files are there and loads none.
 */
#include "game/stages/StageLoader.hpp"

#include <string>
#include <vector>

#include "game/stages/StageCheck.hpp"
#include "platform/Runtime.hpp"

namespace spin {

namespace {

std::string stagePath(int n) { return "Stages/Stage" + std::to_string(n); }

}  // namespace

const Template* loadStage(Runtime& runtime, int stageNum) {
    const std::string path = stagePath(stageNum);
    std::vector<TemplateProblem> problems;
    const Template* stage = nullptr;
    if (stageNum >= 1) {
        runtime.assets().setProblemSink(&problems);
        stage = runtime.assets().loadTemplate(path);
        // The sink points at a local vector, so it must be cleared before this function returns.
        runtime.assets().setProblemSink(nullptr);
    }
    // Replaces the list rather than adding to it: checkStage reports the template's problems
    // again, so keeping both would repeat them.
    if (stage) problems = checkStage(runtime, *stage, runtime.assets().templateFile(path));
    if (stage && problems.empty()) return stage;
    std::string line = "stage " + std::to_string(stageNum) + " cannot be played: ";
    if (stageNum < 1)
        line += "stage numbers start at 1";
    else if (runtime.assets().templateFile(path).empty())
        line += "there is no " + path + ".json in the asset folders";
    else if (!problems.empty())
        line += problems.front().text();
    if (problems.size() > 1) line += " (and " + std::to_string(problems.size() - 1) + " more problems)";
    runtime.log().error(line);
    return nullptr;
}

std::unique_ptr<Template> parseStage(Runtime& runtime, const std::string& text, const std::string& origin,
                                     std::vector<TemplateProblem>& problems) {
    std::string error;
    std::unique_ptr<Template> stage = runtime.assets().parseTemplate(text, origin, &error);
    if (!stage) {
        problems.push_back({origin, "/", error});
        return nullptr;
    }
    // The checks build it once with a sink of their own, so the build's problems are theirs.
    std::vector<TemplateProblem> found = checkStage(runtime, *stage, origin);
    problems.insert(problems.end(), found.begin(), found.end());
    // Tests the caller's whole list, so it must come in empty: an old entry would refuse a sound
    // stage.
    if (!problems.empty()) return nullptr;
    return stage;
}

int countStages(Assets& assets) {
    // With files 1, 2 and 4 this ends at 2.
    int n = 0;
    while (!assets.templateFile(stagePath(n + 1)).empty()) ++n;
    return n;
}

}  // namespace spin
