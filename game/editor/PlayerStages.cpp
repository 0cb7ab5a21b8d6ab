/*
 * Keeps the player's stages as numbered files in one folder, each with an optional verdict file
 * beside it. No list is held in memory: the folder is read each time, so files added or removed
 * from outside show at the next call. Writes go to a partial file that is then renamed over the
 * real one. Saving a stage discards its verdict, so a new verdict has to be saved after the stage
 * it judges.
 */
#include "game/editor/PlayerStages.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.hpp"

namespace fs = std::filesystem;

namespace spin {

namespace {

constexpr std::string_view kPrefix = "stage";
constexpr std::string_view kStageSuffix = ".json";
// Differs from the stage suffix so that ids() passes over verdicts; a leftover
// "stage3.json.partial" is passed over for the same reason.
constexpr std::string_view kVerdictSuffix = ".verdict";

// The id of a file of ours ("stage12.json": 12), or 0.
int idOf(const std::string& name) {
    // The length must be greater, not equal, so that at least one character is left for the
    // number.
    if (name.size() <= kPrefix.size() + kStageSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kStageSuffix))
        return 0;
    const char* first = name.data() + kPrefix.size();
    const char* last = name.data() + name.size() - kStageSuffix.size();
    int id = 0;
    auto [end, ec] = std::from_chars(first, last, id);
    // The digits must fill the whole middle: "stage12a.json" gives 0, as does a number too large
    // for an int.
    return ec == std::errc() && end == last && id > 0 ? id : 0;
}

}  // namespace

std::optional<std::string> readBounded(const std::string& path, size_t limit, std::string* error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        if (error) *error = "it is not a file that can be read";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "it cannot be opened";
        return std::nullopt;
    }
    // Read up to one byte past the limit, whatever the file claims its size is (a pipe, a
    // file still growing).
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const size_t got = static_cast<size_t>(in.gcount());
    // With a limit of 4096, a file of 4096 bytes passes and one of 4097 is refused.
    if (got > limit) {
        if (error) *error = "it is larger than " + std::to_string(limit / 1024) + " KiB";
        return std::nullopt;
    }
    // Only bad() is asked, because reading a file shorter than the buffer ends with the fail and
    // end-of-file bits set, which is the normal case here.
    if (in.bad()) {
        if (error) *error = "it cannot be read";
        return std::nullopt;
    }
    text.resize(got);
    return text;
}

PlayerStages::PlayerStages(std::string dataFolder, Log& log)
    : folder_((fs::path(dataFolder) / "stages").string()), log_(log) {}

std::string PlayerStages::file(int id) const {
    return (fs::path(folder_) / (std::string(kPrefix) + std::to_string(id) + std::string(kStageSuffix)))
        .string();
}

std::string PlayerStages::verdictFile(int id) const {
    return (fs::path(folder_) / (std::string(kPrefix) + std::to_string(id) + std::string(kVerdictSuffix)))
        .string();
}

std::vector<int> PlayerStages::ids() const {
    std::vector<int> ids;
    std::error_code ec;
    // A folder that does not exist yet sets `ec` and gives an empty list. The calls that take `ec`
    // report errors through it instead of throwing.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        if (const int id = idOf(it->path().filename().string()); id > 0 && it->is_regular_file(ec))
            ids.push_back(id);
    // Folder order is unspecified, and save() relies on the highest id being last.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<std::string> PlayerStages::text(int id) const {
    std::string error;
    auto text = readBounded(file(id), kMaxStageBytes, &error);
    if (!text)
        log_.error("player stage " + std::to_string(id) + " (" + file(id) + ") cannot be read: " + error);
    return text;
}

bool PlayerStages::write(const std::string& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // Beside the target, so that the rename stays within one file system and the old file remains
    // whole until the new one is complete.
    const std::string partial = path + ".partial";
    {
        // The inner block closes the stream before the rename, which some systems refuse for an
        // open file.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            log_.error("cannot write " + partial + ": the disk may be full; " + path + " is kept as it was");
            fs::remove(partial, ec);
            return false;
        }
    }
    fs::rename(partial, path, ec);
    if (ec) {
        log_.error("cannot move " + partial + " to " + path + ": " + ec.message());
        fs::remove(partial, ec);
        return false;
    }
    return true;
}

// Returns the id the stage was saved under, or 0 on failure. An id of 0 or less asks for a new
// one. The size limit is the one text() reads with, so a stage too large to load again is not
// written.
int PlayerStages::save(int id, const std::string& stageText) {
    if (stageText.size() > kMaxStageBytes) {
        log_.error("a player stage of " + std::to_string(stageText.size()) +
                   " bytes is not saved: the most is " + std::to_string(kMaxStageBytes));
        return 0;
    }
    if (id <= 0) {
        const std::vector<int> all = ids();
        // One above the highest, leaving gaps alone: 1, 2 and 5 lead to 6.
        id = all.empty() ? 1 : all.back() + 1;
    }
    if (!write(file(id), stageText)) return 0;
    // What was said of the stage before is no longer about it.
    std::error_code ec;
    // Only after a successful write, so a failed save keeps both the old stage and its verdict.
    fs::remove(verdictFile(id), ec);
    return id;
}

// The verdict goes too, since a later stage may be given the same id and would otherwise inherit
// it. The result is about the stage file alone.
bool PlayerStages::remove(int id) {
    std::error_code ec;
    const bool removed = fs::remove(file(id), ec);
    fs::remove(verdictFile(id), ec);
    return removed;
}

// Without a readable file the defaults of SavedVerdict stand. Lines lacking '=' and unknown keys
// are skipped.
SavedVerdict PlayerStages::verdict(int id) const {
    SavedVerdict v;
    const std::string path = verdictFile(id);
    auto text = readBounded(path, 4096, nullptr);
    if (!text) return v;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        // Anything but exactly "1" or "0" reads as -1, so a -1 written by saveVerdict comes back
        // unchanged.
        const int n = value == "1" ? 1 : value == "0" ? 0 : -1;
        if (key == "normal") v.normal = n;
        if (key == "time") v.time = n;
        if (key == "threeStars") v.threeStars = n;
    }
    return v;
}

// A failed write is logged by write() but not reported to the caller.
void PlayerStages::saveVerdict(int id, const SavedVerdict& v) {
    const std::string path = verdictFile(id);
    write(path, "normal=" + std::to_string(v.normal) + "\ntime=" + std::to_string(v.time) +
                    "\nthreeStars=" + std::to_string(v.threeStars) + "\n");
}

}  // namespace spin
