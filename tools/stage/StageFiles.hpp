#pragma once
// The stage files as the stage tools see them: found through the asset folders as the game
// finds them, opened to the largest budgets for the model players and the solver, and the
// results of long runs kept in a cache under the hash of what they depend on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spin::stagefiles {

struct StageFile {
    int stage = 0;
    std::string path;
    std::string text;
};

// Stage N as the game would load it: from the first overlay that has it, else from the
// packaged assets.
std::optional<StageFile> find(int stage, const std::vector<std::string>& overlays);
// The stages from 1 up to the first gap, as the menus count them.
int count(const std::vector<std::string>& overlays);

// The stage with the longest clock and the most balls the format allows, in one canonical
// layout: what the model players and the solver play, so that what they find holds for any
// budget. Nothing when the text is not a stage with its settings on the root.
std::optional<std::string> openBudget(const std::string& text);
struct Budgets {
    int moves = 0;
    int seconds = 0;
};
// The budgets the stage's settings give; nothing when the text is not a stage.
std::optional<Budgets> budgetsOf(const std::string& text);
// The file's text with its budgets set, its layout kept; nothing when it has no budget fields
// to set.
std::optional<std::string> withBudgets(const std::string& text, int moves, int seconds);

// A scratch asset folder whose stages are the open-budget copies, searched before `overlays`;
// removed with the object.
class OpenStages {
public:
    explicit OpenStages(std::vector<std::string> overlays);
    ~OpenStages();
    OpenStages(const OpenStages&) = delete;
    OpenStages& operator=(const OpenStages&) = delete;

    // Writes stage N's open copy; its canonical text, or nothing when the stage cannot be
    // read or is not one.
    std::optional<std::string> add(int stage);
    const std::vector<std::string>& overlays() const { return overlays_; }

private:
    std::string folder_;
    std::vector<std::string> original_;
    std::vector<std::string> overlays_;
};

uint64_t hash(std::string_view text, uint64_t seed = 14695981039346656037ull);

// Results under keys, one file each, in `folder` ($XDG_CACHE_HOME/spinshot/stage-tool by
// default). A cache that cannot be written just keeps nothing.
class Cache {
public:
    explicit Cache(std::string folder = defaultFolder());
    std::optional<std::string> get(const std::string& key) const;
    void put(const std::string& key, const std::string& value) const;
    static std::string defaultFolder();
    // A key from every text a result depends on.
    static std::string key(std::string_view kind, const std::vector<std::string>& parts);

private:
    std::string folder_;
};

}  // namespace spin::stagefiles
