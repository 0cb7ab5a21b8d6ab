#pragma once
// The country table "CountryCodes/cc": one "code=name" a line, as the backend's two-letter
// codes name the countries the flag sprites are called after.
//
//   line                        meaning
//   code=name                   the code is all before the first "=", the name all after it;
//                               nothing is trimmed; "\n" (backslash, n) in a name is a line break
//   starts with "#"             a comment
//   anything else without "="   ignored, empty lines too
//
// Lines end with "\r\n" or "\n". A code may stand once: a repeated one is a fault of the
// file, and reading stops there, keeping what came before.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace spin {

struct CountryTable {
    std::map<std::string, std::string, std::less<>> names;  // code -> name
    // Set when reading stopped early: the line number (from 1) and what is wrong there.
    std::optional<std::string> problem;
};

CountryTable parseCountryTable(std::string_view text);

}  // namespace spin
