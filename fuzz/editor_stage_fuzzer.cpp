// libFuzzer: any bytes as a stage file, through the editor's reader. The editor opens a
// player's saved stage from the data folder with no check before it, so a file broken there
// meets the reader first: it must refuse with a reason or read a stage, never crash. What it
// reads the editor can save, and what it saves it must be able to open again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/editor/EditorStage.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace spin::editor;
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)stageName(text);
    std::string why;
    const auto stage = fromStageFile(text, &why);
    if (!stage) {
        if (why.empty()) __builtin_trap();  // a refusal the player is told nothing of
        return 0;
    }
    const std::string saved = toStageFile(*stage);
    const auto reopened = fromStageFile(saved, &why);
    if (!reopened || reopened->parts.size() != stage->parts.size()) __builtin_trap();
    for (size_t i = 0; i < stage->parts.size(); ++i)
        if (reopened->parts[i].kind != stage->parts[i].kind) __builtin_trap();
    return 0;
}
