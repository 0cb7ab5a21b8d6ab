/*
 * Finds stage files, rewrites the move and time budgets in their text, and stores strings as files
 * named by hash. Budgets are edited in two ways: openBudget parses and reprints the JSON, while
 * withBudgets patches the digits in place. OpenStages combines find and openBudget, and a stage
 * must go through add before the scratch folder holds a copy of it. Cache knows nothing of stages:
 * a caller builds a key from its inputs, then passes it to get and put.
 */
#include "tools/stage/StageFiles.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "engine/assets/AssetStore.hpp"
#include "game/stages/StageLimits.hpp"
#include "game/stages/StageLoader.hpp"
#include "platform/Log.hpp"
#include "tools/stage/ToolEngine.hpp"

namespace fs = std::filesystem;

namespace spin::stagefiles {

namespace {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    // Inserting an empty file's buffer sets failbit on ss, yet str() still returns an empty
    // string, so an empty file stays distinct from one that cannot be opened.
    ss << in.rdbuf();
    return ss.str();
}

// The asset folders as the game searches them, quiet.
struct Folders {
    explicit Folders(const std::vector<std::string>& overlays)
        : store(tool::packagedAssets(), log, overlays) {
        log.setEcho(false);
    }
    // Declared before store, whose constructor receives it: members are built in declaration
    // order.
    Log log;
    AssetStore store;
};

}  // namespace

std::optional<StageFile> find(int stage, const std::vector<std::string>& overlays) {
    Folders folders(overlays);
    const std::string path = folders.store.templateFile("Stages/Stage" + std::to_string(stage));
    if (path.empty()) return std::nullopt;
    auto text = readFile(path);
    if (!text) return std::nullopt;
    return StageFile{stage, path, std::move(*text)};
}

int count(const std::vector<std::string>& overlays) {
    Folders folders(overlays);
    return countStages(folders.store);
}

namespace {

// The root's settings record in a parsed stage; nullptr when there is none.
nlohmann::json* mazeScript(nlohmann::json& stage) {
    // The contains test comes before the indexing because operator[] on a mutable object would
    // insert a missing key as null.
    if (!stage.is_object() || !stage.contains("components") || !stage["components"].is_array())
        return nullptr;
    // The pointer returned leads into the caller's document, so it is valid only while that
    // document lives.
    for (auto& component : stage["components"])
        if (component.is_object() && component.value("type", "") == "MazeScript") return &component;
    return nullptr;
}

}  // namespace

std::optional<std::string> openBudget(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    nlohmann::json stage = nlohmann::json::parse(text, nullptr, false);
    nlohmann::json* maze = stage.is_discarded() ? nullptr : mazeScript(stage);
    if (!maze) return std::nullopt;
    (*maze)["TotalNumberOfMoves"] = stage::kMaxMoves;
    (*maze)["TotalTimeInSeconds"] = stage::kMaxSeconds;
    // Object keys come out sorted, so files that differ only in whitespace, key order or these two
    // budgets give identical text, and therefore identical cache keys.
    return stage.dump(1);
}

std::optional<Budgets> budgetsOf(const std::string& text) {
    nlohmann::json stage = nlohmann::json::parse(text, nullptr, false);
    nlohmann::json* maze = stage.is_discarded() ? nullptr : mazeScript(stage);
    if (!maze) return std::nullopt;
    // A missing or non-integer field reads as 0; 30 gives 30, but 30.0 gives 0.
    const auto whole = [maze](const char* key) {
        const auto it = maze->find(key);
        return it != maze->end() && it->is_number_integer() ? it->get<int>() : 0;
    };
    return Budgets{whole("TotalNumberOfMoves"), whole("TotalTimeInSeconds")};
}

std::optional<std::string> withBudgets(const std::string& text, int moves, int seconds) {
    std::string out = text;
    for (auto [field, value] : {std::pair{"TotalNumberOfMoves", moves}, {"TotalTimeInSeconds", seconds}}) {
        const std::regex number("\"" + std::string(field) + "\"\\s*:\\s*(-?[0-9]+)");
        // The match holds iterators into out that replace invalidates, so each field gets a fresh
        // search. For "TotalTimeInSeconds": 90 and a value of 120, group 1 covers just the 90.
        std::smatch m;
        if (!std::regex_search(out, m, number)) return std::nullopt;
        out.replace(static_cast<size_t>(m.position(1)), static_cast<size_t>(m.length(1)),
                    std::to_string(value));
    }
    return out;
}

OpenStages::OpenStages(std::vector<std::string> overlays) : original_(std::move(overlays)) {
    std::string tmpl = (fs::temp_directory_path() / "spinshot-stage-open-XXXXXX").string();
    // mkdtemp writes the final name over the X's in tmpl. If it fails, folder_ stays empty,
    // overlays_ equals original_ and add returns nothing.
    if (mkdtemp(tmpl.data())) {
        folder_ = tmpl;
        fs::create_directories(fs::path(folder_) / "Stages");
        overlays_.push_back(folder_);
    }
    overlays_.insert(overlays_.end(), original_.begin(), original_.end());
}

OpenStages::~OpenStages() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

std::optional<std::string> OpenStages::add(int stage) {
    // Searches original_ rather than overlays_, so adding a stage twice reads its source again,
    // not the copy written here.
    auto file = find(stage, original_);
    if (!file || folder_.empty()) return std::nullopt;
    auto open = openBudget(file->text);
    if (!open) return std::nullopt;
    std::ofstream out(fs::path(folder_) / "Stages" / ("Stage" + std::to_string(stage) + ".json"),
                      std::ios::binary);
    if (!(out << *open)) return std::nullopt;
    return open;
}

uint64_t hash(std::string_view text, uint64_t seed) {
    uint64_t h = seed;
    // Going through unsigned char keeps bytes above 127 from being sign-extended. The seed is
    // simply the starting state, so hashing a and then b with that result equals hashing a and b
    // joined.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

Cache::Cache(std::string folder) : folder_(std::move(folder)) {}

std::string Cache::defaultFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_CACHE_HOME counts as unset.
    const fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home ? home : "/tmp") / ".cache";
    return (base / "spinshot" / "stage-tool").string();
}

std::string Cache::key(std::string_view kind, const std::vector<std::string>& parts) {
    uint64_t h = hash(kind);
    // The separator keeps part boundaries in the hash: without it {"ab", "c"} and {"a", "bc"}
    // would share a key.
    for (const std::string& p : parts) h = hash(p, hash("\x1f", h));
    char text[40];
    // At most 16 characters of kind, a dash, 16 hex digits and the terminator make 34 bytes, which
    // fits. The precision also spares kind from needing a terminator.
    std::snprintf(text, sizeof text, "%.*s-%016llx", static_cast<int>(std::min<size_t>(kind.size(), 16)),
                  kind.data(), static_cast<unsigned long long>(h));
    return text;
}

std::optional<std::string> Cache::get(const std::string& key) const {
    if (folder_.empty()) return std::nullopt;
    return readFile((fs::path(folder_) / key).string());
}

void Cache::put(const std::string& key, const std::string& value) const {
    if (folder_.empty()) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // Written whole and then moved in place, so that a run cut short leaves no half entry.
    const fs::path final = fs::path(folder_) / key;
    // The process id keeps two runs that store the same key from writing into one partial file.
    const fs::path part = final.string() + ".part" + std::to_string(getpid());
    {
        std::ofstream out(part, std::ios::binary);
        if (!(out << value)) return;
    }
    fs::rename(part, final, ec);
    if (ec) fs::remove(part, ec);
}

}  // namespace spin::stagefiles
