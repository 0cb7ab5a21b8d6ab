// The language table parser on any bytes. No key holds a line end: a line is one entry.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/localisation/LanguageTable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto table = spin::parseLanguageTable(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, value] : table.entries)
        if (key.find('\n') != std::string_view::npos) __builtin_trap();
    return 0;
}
