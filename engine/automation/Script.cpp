/*
 * Turns script text into a list of commands and carries none of them out. parseScript takes a line
 * at a time, trims it, cuts off a comment, splits it into words and lets the branch for its verb
 * check the arguments and fill one ScriptCommand. The first line that fails a check ends the
 * parse, and the commands read before it are dropped. Ranges and key names are checked here, so
 * ScriptRunner uses them without testing again.
 */
#include "engine/automation/Script.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/backend/InputEvent.hpp"

namespace spin {

namespace {

// A day of game time: more is a typo, and would overflow the frame count.
constexpr double kMaxWaitSeconds = 86400.0;

// The carriage return is in the set so that scripts with CRLF line ends read the same; a line of
// blanks alone gives an empty string.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The whole word must be the number, so "1.5s" fails on the leftover letter. from_chars also
// accepts "inf" and "nan", which the last test turns away.
bool parseNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// A value too large for long comes back as an error code from from_chars, so it is refused and not
// wrapped.
bool parseCount(const std::string& s, long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= 0;
}

}  // namespace

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, ScriptError* error) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Captures lineNo by reference, so the error names the line being read at the time of the
    // call. The caller may pass a null error.
    auto fail = [&](std::string message) -> std::optional<std::vector<ScriptCommand>> {
        if (error) *error = {lineNo, std::move(message)};
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the script file.
        ++lineNo;
        std::string line = raw;
        line = trim(line);
        // Typed text keeps its '#': it is not a comment there.
        if (auto hash = line.find('#'); hash != std::string::npos && !line.starts_with("type ")) {
            line.resize(hash);
            // Cutting the comment leaves the blanks before it. In pref KEY "a" # note they would
            // hide the closing quote, which must be the last character.
            line = trim(line);
        }
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        ScriptCommand c;
        c.line = lineNo;
        using K = ScriptCommand::Kind;
        if (verb == "wait") {
            double seconds = 0;
            if (args.size() != 1 || !parseNumber(args[0], seconds) || seconds < 0 ||
                seconds > kMaxWaitSeconds)
                return fail("wait takes one number of seconds, from 0 to " +
                            std::to_string(long(kMaxWaitSeconds)));
            c.kind = K::Wait;
            // Seconds become frames at 60 a second, rounded to the nearest: 0.5 gives 30, and
            // 0.001 gives 0, which runs no frame. The upper limit comes to 5184000 frames.
            c.frames = std::lround(seconds * 60.0);
        } else if (verb == "frames") {
            if (args.size() != 1 || !parseCount(args[0], c.frames) || c.frames > kMaxWaitSeconds * 60)
                return fail("frames takes one whole number, from 0 to " +
                            std::to_string(long(kMaxWaitSeconds * 60)));
            c.kind = K::Frames;
        } else if (verb == "click") {
            if (args.size() != 1) return fail("click takes one button command name");
            c.kind = K::Click;
            c.text = args[0];
        } else if (verb == "tap") {
            if (!args.empty()) return fail("tap takes nothing");
            c.kind = K::Tap;
        } else if (verb == "press" || verb == "move" || verb == "release") {
            double x = 0, y = 0;
            if (args.size() != 2 || !parseNumber(args[0], x) || !parseNumber(args[1], y))
                return fail(verb + " takes a canvas position X Y");
            c.kind = verb == "press" ? K::Press : verb == "move" ? K::Move : K::Release;
            c.position = {static_cast<float>(x), static_cast<float>(y)};
        } else if (verb == "type") {
            c.kind = K::Type;
            // The text is taken from the raw line: spaces typed at its ends are typed too.
            std::string typed = raw;
            // getline removes the line feed but leaves the carriage return of a CRLF file, which
            // must not be typed.
            if (!typed.empty() && typed.back() == '\r') typed.pop_back();
            // The raw line may be indented, so the verb is searched for; only blanks can stand
            // before it, so the first match is the verb.
            typed.erase(0, typed.find("type") + 4);
            // Only the one separator after the verb is dropped: with two spaces before "hi", the
            // text is " hi".
            c.text = typed.empty() ? "" : typed.substr(1);
            if (c.text.empty()) return fail("type needs the text to type");
        } else if (verb == "key") {
            if (args.size() != 1 || keyFromName(args[0]) == InputEvent::Key::None)
                return fail(
                    "key takes one of Backspace Delete Enter Escape Left Right Home End Tab Space Up Down "
                    "PageUp PageDown Ctrl+Z Ctrl+Y Ctrl+Shift+Z");
            c.kind = K::Key;
            // The name is kept as text; the runner turns it into a key with the same lookup.
            c.text = args[0];
        } else if (verb == "pref") {
            long long number = 0;
            // Parsed as a long long and then held to the 32-bit range, so 2147483648 is refused
            // and not cut down by the cast below.
            const bool whole = args.size() == 2 && [&] {
                const char* end = args[1].data() + args[1].size();
                auto [at, ec] = std::from_chars(args[1].data(), end, number);
                return ec == std::errc() && at == end && number >= INT32_MIN && number <= INT32_MAX;
            }();
            // A text stands between double quotes, spaces and all, up to the line's end.
            const size_t quote = line.find('"');
            // The length test keeps a lone quote from serving as both the opening and the closing
            // one.
            const bool quoted = args.size() >= 2 && args[1].starts_with('"') && quote != std::string::npos &&
                                line.size() >= quote + 2 && line.back() == '"';
            if (!whole && !quoted)
                return fail("pref takes a key and a whole number, or a key and a \"text\"");
            c.kind = K::Pref;
            c.text = args[0];
            // For pref K "a b" the first quote is at 7 and the line is 12 long, so 3 characters
            // are taken from 8. A pair of quotes with nothing between them gives an empty text,
            // which still counts as a text because textValue is set.
            if (quoted)
                c.textValue = line.substr(quote + 1, line.size() - quote - 2);
            else
                c.value = static_cast<int32_t>(number);
        } else if (verb == "unfocus") {
            if (!args.empty()) return fail("unfocus takes nothing");
            c.kind = K::Unfocus;
        } else if (verb == "dump") {
            if (args.empty() || args.size() > 2 ||
                (args[0] != "prefs" && args[0] != "scene" && args[0] != "state"))
                return fail("dump takes prefs, scene or state, and optionally a file");
            c.kind = args[0] == "prefs" ? K::DumpPrefs : args[0] == "scene" ? K::DumpScene : K::DumpState;
            if (args.size() == 2) c.text = args[1];
        } else if (verb == "screenshot") {
            if (args.size() != 1 || !args[0].ends_with(".png")) return fail("screenshot takes one FILE.png");
            c.kind = K::Screenshot;
            c.text = args[0];
        } else if (verb == "quit") {
            if (!args.empty()) return fail("quit takes nothing");
            c.kind = K::Quit;
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace spin
