#pragma once
// The stages a player built or brought in, kept in the data folder apart from the game's:
// <data>/stages/stageN.json, a stage file as docs/stage-format.md has it (its root's name is
// the stage's name), with the last verdict on it beside it in stageN.verdict. N is ours to
// choose: no name from a file ever picks a path.
//
// Files are written whole or not at all (a copy renamed into place), and read only up to
// kMaxStageBytes: a stage file far larger than any stage is no stage.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace spin {

class Log;

struct SavedVerdict {
    // -1: not known; 0: no win found; 1: won.
    int normal = -1;
    int time = -1;
    int threeStars = -1;
    bool operator==(const SavedVerdict&) const = default;
};

class PlayerStages {
public:
    static constexpr size_t kMaxStageBytes = 512 * 1024;

    PlayerStages(std::string dataFolder, Log& log);

    // The stages kept, in the order they were first saved.
    std::vector<int> ids() const;
    std::optional<std::string> text(int id) const;
    // Saves under `id`, or under a new one for 0; the id it went under, 0 when it failed
    // (logged, and whatever was there before is kept).
    int save(int id, const std::string& stageText);
    bool remove(int id);
    SavedVerdict verdict(int id) const;
    void saveVerdict(int id, const SavedVerdict& verdict);

    // The file of a stage's text (for export), and the folder.
    std::string file(int id) const;
    const std::string& folder() const { return folder_; }

private:
    std::string verdictFile(int id) const;
    bool write(const std::string& path, const std::string& text);

    std::string folder_;
    Log& log_;
};

// A file read whole, as long as it holds no more than `limit` bytes: nothing (with `error`
// saying why) when it cannot be read or is larger.
std::optional<std::string> readBounded(const std::string& path, size_t limit, std::string* error);

}  // namespace spin
