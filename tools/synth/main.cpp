// Writes the game's sounds as WAV files: spin_synth OUTPUT_FOLDER [NAME...]
// Without names every sound is written.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/synth/Sounds.hpp"

// Walks the recipe table in its own order, rendering and writing one sound at a time, and stops at
// the first failed write, leaving earlier files in place. Exits with 2 for missing arguments, 1
// for failures.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [NAME...]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // A folder that already exists leaves ec clear, so repeated runs work.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "spin_synth: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    // With argc at 2 both pointers are equal and the list is empty.
    std::vector<std::string> wanted(argv + 2, argv + argc);
    int written = 0;
    for (const auto& recipe : spin::synth::soundRecipes()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), recipe.name) == wanted.end()) continue;
        std::string error;
        const std::string path = (folder / (recipe.name + ".wav")).string();
        if (!spin::synth::writeWav(recipe.make(), path, error)) {
            std::fprintf(stderr, "spin_synth: %s\n", error.c_str());
            return 1;
        }
        ++written;
    }
    // Checked only after writing: "click foo" writes click.wav, then 1 != 2 returns 1.
    if (!wanted.empty() && written != static_cast<int>(wanted.size())) {
        std::fprintf(stderr, "spin_synth: unknown sound name among the arguments\n");
        return 1;
    }
    return 0;
}
