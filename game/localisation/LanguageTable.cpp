/*
 * Parses a language table in one pass: each line is cut off the front of the remaining text, and
 * its key and unescaped value are copied into the entries.
 */
#include "game/localisation/LanguageTable.hpp"

namespace spin {

namespace {

std::string unescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash before anything else is copied as it is: two backslashes and an n give one
        // backslash and a line break.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

}  // namespace

ParsedLanguageTable parseLanguageTable(std::string_view text) {
    ParsedLanguageTable table;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int number = 0;
    while (!text.empty()) {
        // Skipped lines count too, so that a reported number is the line's place in the file.
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);

        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || line.starts_with('#')) continue;
        std::string key(line.substr(0, eq));
        if (table.entries.contains(key)) {
            table.problems.push_back("line " + std::to_string(number) + ": the key \"" + key +
                                     "\" is repeated; its first text is kept");
            continue;
        }
        table.entries.emplace(std::move(key), unescape(line.substr(eq + 1)));
    }
    return table;
}

}  // namespace spin
