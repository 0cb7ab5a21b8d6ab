// The country table parser on any bytes. No code holds a line end or an "=": a line is one
// entry and the code ends at its first "=".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/online/CountryTable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto table = spin::parseCountryTable(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [code, name] : table.names)
        if (code.find_first_of("\n=") != std::string_view::npos) __builtin_trap();
    return 0;
}
