/*
 * Builds a list of candidate paths and returns the first that exists, so their order decides which
 * copy wins.
 */
#include "engine/os/ModuleFile.hpp"

#include <filesystem>
#include <vector>

namespace spin {

std::string moduleFile(const char* name, const char* built) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> places;
    if (const fs::path exe = fs::read_symlink("/proc/self/exe", ec); !ec) {
        // A binary at /usr/bin/game gives /usr/lib/spinshot/modules/ plus `name`.
        places.push_back(exe.parent_path().parent_path() / "lib" / "spinshot" / "modules" / name);
        places.push_back(exe.parent_path() / name);
    }
    places.emplace_back(built);
    for (const fs::path& p : places)
        if (fs::exists(p, ec)) return p.string();
    return {};
}

}  // namespace spin
