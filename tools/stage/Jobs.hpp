#pragma once
// Runs many pieces of work at once, each in a forked copy of this process (the game's
// singletons belong to one engine, so two plays cannot share a process). A piece writes its
// result as text; it counts when its process exits with 0.
//
// Call it from a process that holds no engine: every copy starts from this one.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace spin::jobs {

// One process per core of the machine.
int cores();

using Result = std::optional<std::string>;

// Runs work(0) ... work(count - 1), at most `parallel` at once (0: one per core); the result
// of each, or nothing for one whose process failed. `done` (if given) hears of each piece in
// this process, in the order they finish.
std::vector<Result> run(int count, int parallel, const std::function<std::string(int)>& work,
                        const std::function<void(int, const Result&)>& done = {});

}  // namespace spin::jobs
