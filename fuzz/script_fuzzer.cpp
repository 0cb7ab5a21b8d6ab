// The automation script parser on any bytes. A refused script names a line of it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/automation/Script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    spin::ScriptError error;
    if (!spin::parseScript(text, &error) && (error.line < 1 || error.message.empty())) __builtin_trap();
    return 0;
}
