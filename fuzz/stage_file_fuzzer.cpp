// libFuzzer: any bytes as a stage file, through the template reader and the stage checks, as
// `spinshot-stage check` and the game's stage loader read one. Whatever crashes, hangs or
// grows without end here would do the same to the game; and every problem found names its
// place in the file as a JSON pointer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Engine.hpp"
#include "game/stages/StageCheck.hpp"
#include "tools/stage/ToolEngine.hpp"

namespace {

// One engine for the whole run, as the checker keeps one for all the files it is given.
spin::Engine& engine() {
    static spin::tool::ScratchFolder data;
    static std::unique_ptr<spin::Engine> e = [] {
        auto made = std::make_unique<spin::Engine>(spin::tool::configFor(data.path(), {}));
        made->start();
        return made;
    }();
    return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    spin::Engine& e = engine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto tmpl = e.assetStore().parseTemplate(text, "fuzz.json", &error))
        for (const spin::TemplateProblem& p : spin::checkStage(e, *tmpl, "fuzz.json"))
            if (p.path.empty() || p.path.front() != '/') __builtin_trap();
    e.step({});  // the checked copy is destroyed at the end of the frame
    return 0;
}
