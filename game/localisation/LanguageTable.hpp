#pragma once
// The language table format: one "key=value" entry a line.
//
//   - lines end with LF or CR LF (a CR LF pair is one line end); empty lines are skipped;
//   - a line that begins with '#' is a comment, even when it holds '=' (only the very first
//     character counts: " #x=1" is an entry whose key is " #x");
//   - a line without '=' is skipped;
//   - the key is everything before the first '=', the value everything after it (further
//     '=' belong to the value); neither is trimmed, and the key may be empty;
//   - in the value, backslash-n becomes a line break; there is no other escape.
//
// A key repeated in one file keeps its first value and is reported. A byte-order mark at
// the start of the file is ignored, so that the first key still matches.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace spin {

using LanguageEntries = std::map<std::string, std::string, std::less<>>;

struct ParsedLanguageTable {
    LanguageEntries entries;
    // One line each, naming the line number ("line 12: ...").
    std::vector<std::string> problems;
};

ParsedLanguageTable parseLanguageTable(std::string_view text);

}  // namespace spin
