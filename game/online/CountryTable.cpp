/*
 * Turns the text of the country table into a map from code to name in one forward pass, and stops
 * with a message at the first code that appears twice.
 */
#include "game/online/CountryTable.hpp"

namespace spin {

CountryTable parseCountryTable(std::string_view text) {
    CountryTable table;
    std::size_t pos = 0;
    // Skipped lines still advance the number, so a reported line matches the text. A text that
    // ends in a line break gets one last pass over an empty line, which is ignored.
    for (int number = 1; pos <= text.size(); ++number) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || line.starts_with('#')) continue;
        std::string code(line.substr(0, eq));
        std::string name;
        for (std::size_t i = eq + 1; i < line.size(); ++i) {
            // A backslash before any other character, or at the end of the line, stays in the name
            // as written.
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                name += '\n';
                ++i;
            } else {
                name += line[i];
            }
        }
        if (table.names.contains(code)) {
            table.problem = "line " + std::to_string(number) + ": the code \"" + code +
                            "\" is defined a second time; the lines from here on are not read";
            break;
        }
        table.names.emplace(std::move(code), std::move(name));
    }
    return table;
}

}  // namespace spin
