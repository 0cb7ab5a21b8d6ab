/*
 * Turns the command line into checked Options or an exit status. parseOptions first refuses option
 * names standing where values belong, then lets CLI11 fill the Options and a few text variables,
 * and passes both to check(), which converts the text, tests the combinations and opens the files.
 * A refusal travels as a thrown UsageError, which parseOptions catches and prints in the wording
 * usageLine() builds from kTakes. The recording opened during the checks is filled at the end of
 * the run by writeRecording(), through the same handle.
 */
#include "app/Options.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "engine/assets/AssetStore.hpp"
#include "engine/online/HttpConnection.hpp"
#include "game/sandbox/Sandbox.hpp"
#include "game/stages/StageLoader.hpp"

namespace spin {

namespace {

namespace fs = std::filesystem;

// A recorded script of hours of dragging stays far below this; a longer one is no script.
constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;

// What each option takes, as its usage error says it.
struct Takes {
    std::string_view option;
    bool value;  // false: a flag
    std::string_view takes;
};
// An option registered in parseOptions needs its row here too. Without one its errors would say
// only "a value", refuseOptionsAsValues would pass over it, and optionIn would not find it in a
// parser message. The limits quoted in these texts are written again in the checks, so both have
// to change together.
constexpr Takes kTakes[] = {
    {"--data-dir", true, "a folder for saved state"},
    {"--assets", true, "a folder of game assets"},
    {"--window", true, "a size WxH from 100x100 to 16384x16384, for example 540x960"},
    {"--fullscreen", false, "no value"},
    {"--safe-insets", true, "TOP,RIGHT,BOTTOM,LEFT in pixels, each from 0 to 4096, for example 90,0,60,0"},
    {"--seed", true, "a whole number from 0 to 18446744073709551615"},
    {"--headless", false, "no value"},
    {"--script", true, "a readable script file of at most 16 MiB"},
    {"--record", true, "a file to write the run's input to"},
    {"--stage", true, "a stage number from 1 to 1000000"},
    {"--mode", true, "normal or time, with --stage or --play-stage"},
    {"--tutorial", false, "no value, and plays stage 1 in normal mode"},
    {"--play-stage", true, "a stage file"},
    {"--ads", true, "normal, slow, failing or off"},
    {"--server", true, "a leaderboard server address http://HOST[:PORT] or https://HOST[:PORT]"},
    {"--sandbox", true, "the name of a sandbox scene"},
    {"--help", false, "no value"},
    {"--version", false, "no value"},
};

// Matches the whole word, so "--seed=5" and "-h" give null.
const Takes* find(std::string_view option) {
    for (const Takes& t : kTakes)
        if (t.option == option) return &t;
    return nullptr;
}

// Raised by the checks below and turned into the one line; never leaves this file.
struct UsageError {
    std::string option;  // empty: `detail` is the whole message
    std::string detail;
};

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// For option --seed and detail got "x", the line reads: spinshot: --seed takes a whole number from
// 0 to 18446744073709551615 (got "x").
std::string usageLine(const UsageError& e) {
    std::string line = "spinshot: ";
    if (e.option.empty()) return line + e.detail + "; spinshot --help lists the options";
    const Takes* t = find(e.option);
    line += e.option + " takes " + std::string(t ? t->takes : "a value");
    if (!e.detail.empty()) line += " (" + e.detail + ")";
    return line;
}

// The option a parser error is about: the longest of our names that its message holds as a
// whole word.
std::string optionIn(const std::string& message) {
    std::string best;
    for (const Takes& t : kTakes) {
        for (size_t at = message.find(t.option); at != std::string::npos;
             at = message.find(t.option, at + 1)) {
            const size_t end = at + t.option.size();
            // Only the end of the match is tested: "--stage" followed by "s" or "-" is part of
            // some longer word, while a colon, a space or the end of the message closes it.
            const bool whole =
                end == message.size() ||
                !(std::isalnum(static_cast<unsigned char>(message[end])) || message[end] == '-');
            if (whole && t.option.size() > best.size()) best = std::string(t.option);
            if (whole) break;
        }
    }
    return best;
}

std::string lowerFirst(std::string s) {
    // The cast matters because tolower is undefined for a negative char, which a byte above 127
    // can be.
    if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

// The parser takes the word after an option as its value even when that word is another
// option ("--window --headless"); a value left out is a usage error of the option that
// wanted it.
void refuseOptionsAsValues(int argc, char** argv) {
    // An option that is the last word has no next word to look at; the parser itself reports its
    // missing value.
    for (int i = 1; i + 1 < argc; ++i) {
        const Takes* t = find(argv[i]);
        // An option written as --name=value is not found in the table and is passed over here,
        // since it carries its own value.
        if (!t || !t->value) continue;
        std::string_view next = argv[i + 1];
        // Cutting at '=' also catches "--window --seed=5". Other words that start with a dash,
        // such as "-5", go through as values and are judged by the later checks.
        if (find(next.substr(0, next.find('='))) || next == "-h") throw UsageError{argv[i], "no value given"};
        ++i;
    }
}

template <typename T>
std::optional<T> wholeNumber(std::string_view text) {
    // The whole text must be the number: from_chars skips no spaces and takes no plus sign, the
    // test of ptr refuses "12x", and ec reports a number too large for T. With an unsigned T, "-1"
    // is refused as well.
    T n{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return n;
}

// Splits at the first 'x', so "540x960" gives 540 and 960, while "540x960x2" fails because "960x2"
// is no whole number. The outputs are written only on success.
bool parseWindowSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto a = wholeNumber<int>(std::string_view(text).substr(0, x));
    auto b = wholeNumber<int>(std::string_view(text).substr(x + 1));
    if (!a || !b || *a < 100 || *b < 100 || *a > 16384 || *b > 16384) return false;
    w = *a;
    h = *b;
    return true;
}

bool parseInsets(const std::string& text, std::array<int, 4>& insets) {
    std::string_view rest(text);
    for (size_t i = 0; i < insets.size(); ++i) {
        // The last part runs to the end of the text instead of to a comma. With "1,2,3,4,5" the
        // fourth part is therefore "4,5", which is no number, so a fifth value is refused.
        const size_t comma = i + 1 < insets.size() ? rest.find(',') : rest.size();
        if (comma == std::string_view::npos) return false;
        auto n = wholeNumber<int>(rest.substr(0, comma));
        if (!n || *n < 0 || *n > 4096) return false;
        insets[i] = *n;
        // On the last round comma equals rest.size(), and removing one character more than the
        // view holds would be undefined; the minimum prevents that.
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    return true;
}

std::string defaultDataFolder() {
    // A relative XDG_DATA_HOME is ignored, as is an empty HOME below, so neither can make the data
    // folder depend on the directory the game was started in.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/spinshot";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/spinshot";
    return fs::temp_directory_path().string() + "/spinshot";
}

void requirePath(const char* option, const std::string& path) {
    if (path.empty()) throw UsageError{option, "the path is empty"};
}

void checkDataFolder(const std::string& dir) {
    requirePath("--data-dir", dir);
    std::error_code ec;
    // A folder that does not exist yet passes; only an existing path of another kind is refused.
    // The error_code forms keep a failing lookup from throwing a filesystem exception, which
    // parseOptions does not catch.
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
        throw UsageError{"--data-dir", dir + " is not a folder"};
}

// An asset folder holds the game's assets when it has at least one of the entries at the
// top of the packaged folder (Stages, Sprites, ...): a folder of stages alone is fine.
void checkAssetFolders(const std::vector<std::string>& dirs, const std::string& packaged) {
    std::error_code ec;
    std::vector<std::string> kinds;
    // When the packaged folder cannot be opened, the iterator with ec starts at its end, so kinds
    // stays empty and the content test below is skipped.
    for (const auto& e : fs::directory_iterator(packaged, ec)) kinds.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting keeps the list in the error message the same from
    // run to run.
    std::sort(kinds.begin(), kinds.end());
    for (const std::string& dir : dirs) {
        requirePath("--assets", dir);
        if (!fs::exists(dir, ec)) throw UsageError{"--assets", dir + " does not exist"};
        if (!fs::is_directory(dir, ec)) throw UsageError{"--assets", dir + " is not a folder"};
        if (kinds.empty()) continue;  // no packaged folder to compare with
        const bool holdsAny = std::any_of(kinds.begin(), kinds.end(), [&](const std::string& k) {
            return fs::exists(fs::path(dir) / k, ec);
        });
        if (holdsAny) continue;
        std::string list;
        for (const auto& k : kinds) list += (list.empty() ? "" : ", ") + k;
        throw UsageError{"--assets", dir + " holds none of " + list};
    }
}

std::string readScript(const std::string& file) {
    requirePath("--script", file);
    std::error_code ec;
    // Opening a folder for reading can succeed on Linux and fail only at the first read, so it is
    // caught here with a clearer reason.
    if (fs::is_directory(file, ec)) throw UsageError{"--script", file + " is a folder"};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw UsageError{"--script", "cannot read " + file + ": " + lowerFirst(std::strerror(errno))};
    // Read no further than the limit, so that an endless file (/dev/zero) ends here instead
    // of filling the memory.
    std::string text;
    char chunk[64 * 1024];
    // The last, short read sets the stream's fail state but still leaves bytes in the chunk, and
    // gcount keeps them. A file of 70000 bytes arrives as 65536 and then 4464; the next read
    // yields 0 and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        // Tested after each append, so the text never exceeds the limit by more than one chunk.
        if (text.size() > kMaxScriptBytes) throw UsageError{"--script", file + " is larger than 16 MiB"};
    }
    // Reaching the end sets only eof and fail; bad means that reading itself broke off, and the
    // text would be incomplete.
    if (in.bad()) throw UsageError{"--script", "cannot read " + file};
    return text;
}

std::shared_ptr<std::FILE> openRecording(const std::string& file) {
    requirePath("--record", file);
    std::error_code ec;
    if (fs::is_directory(file, ec)) throw UsageError{"--record", file + " is a folder"};
    // Appending leaves a file that is there untouched until the run has its recording.
    std::FILE* f = std::fopen(file.c_str(), "a");
    if (!f) throw UsageError{"--record", "cannot write " + file + ": " + lowerFirst(std::strerror(errno))};
    // The file stays open while any copy of the Options lives and is closed with the last one.
    return std::shared_ptr<std::FILE>(f, std::fclose);
}

Options check(CLI::App& cli, const std::string& window, const std::string& insets, const std::string& seed,
              const std::string& stage, const std::string& mode, Options o, const char* argv0) {
    // Checked even when the option is absent, because the variable then holds the default
    // "540x960"; the seed works the same way. The insets default to empty text, which would not
    // parse, so they are read only when given.
    if (!parseWindowSize(window, o.width, o.height)) throw UsageError{"--window", "got " + inQuotes(window)};
    if (cli.count("--safe-insets") > 0 && !parseInsets(insets, o.safeInsets))
        throw UsageError{"--safe-insets", "got " + inQuotes(insets)};
    auto n = wholeNumber<uint64_t>(seed);
    if (!n) throw UsageError{"--seed", "got " + inQuotes(seed)};
    o.seed = *n;
    if (cli.count("--stage") > 0) {
        auto s = wholeNumber<int>(stage);
        // Refusing 0 here lets the later tests read o.stage == 0 as "no stage given".
        if (!s || *s < 1 || *s > kMaxStageNumber) throw UsageError{"--stage", "got " + inQuotes(stage)};
        o.stage = *s;
    }
    if (cli.count("--mode") > 0) {
        if (mode != "normal" && mode != "time") throw UsageError{"--mode", "got " + inQuotes(mode)};
        if (o.stage == 0 && o.playStage.empty())
            throw UsageError{"--mode", "no --stage or --play-stage given"};
        o.normalMode = mode == "normal";
    }
    // Has to come before the tutorial check, which relies on no stage file being present alongside
    // --tutorial.
    if (!o.playStage.empty() && (o.stage > 0 || o.tutorial))
        throw UsageError{"--play-stage", "not with --stage or --tutorial"};
    // Stage 1 in normal mode is what the tutorial plays, so naming it is allowed. Time mode gets
    // this far only with a stage number, thanks to the two checks above, so the message never
    // names stage 0: "--tutorial --stage 1 --mode time" is answered with "not with --stage 1
    // --mode time".
    if (o.tutorial && (o.stage > 1 || !o.normalMode))
        throw UsageError{"--tutorial", "not with --stage " + std::to_string(o.stage) +
                                           (o.normalMode ? "" : " --mode time")};
    if (cli.count("--ads") > 0 && o.ads != "normal" && o.ads != "slow" && o.ads != "failing" &&
        o.ads != "off")
        throw UsageError{"--ads", "got " + inQuotes(o.ads)};
    if (cli.count("--server") > 0 && !HttpConnection::isServerAddress(o.server))
        throw UsageError{"--server", "got " + inQuotes(o.server)};
    if (cli.count("--sandbox") > 0) {
        // An empty scene list means that the name is unknown, and the error then lists the known
        // ones.
        if (sandboxScene(o.sandbox).empty()) {
            std::string names;
            for (const SceneEntry& scene : sandboxScenes()) names += (names.empty() ? "" : ", ") + scene.name;
            throw UsageError{"--sandbox", "got " + inQuotes(o.sandbox) + "; there are " + names};
        }
        if (o.stage > 0 || o.tutorial || !o.playStage.empty())
            throw UsageError{"--sandbox", "not with --stage, --tutorial or --play-stage"};
    }
    checkDataFolder(o.dataDir);
    checkAssetFolders(o.assetDirs, AssetStore::defaultFolder(argv0));
    if (cli.count("--script") > 0) o.scriptText = readScript(o.scriptFile);
    // Kept last because opening for appending creates a missing file; a command line refused by an
    // earlier check leaves no empty recording behind.
    if (cli.count("--record") > 0) o.record = openRecording(o.recordFile);
    return o;
}

}  // namespace

std::variant<Options, int> parseOptions(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App cli{"Spinshot: a spinning puzzle shooter"};
    cli.set_version_flag("--version", std::string("spinshot ") + SPIN_VERSION);
    Options o;
    o.dataDir = defaultDataFolder();
    // Held as text and converted in check(), so that a bad value is reported in the words of
    // kTakes and not in the parser's.
    std::string window = "540x960", insets, seed = "1", stage, mode = "normal";
    cli.add_option("--data-dir", o.dataDir, "Folder for saved state (default $XDG_DATA_HOME/spinshot)")
        ->type_name("DIR");
    cli.add_option("--assets", o.assetDirs,
                   "Asset folder searched before the packaged assets (repeatable; earlier folders win)")
        ->type_name("DIR");
    cli.add_option("--window", window, "Window size WxH in pixels")->default_val(window)->type_name("WxH");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
    cli.add_option("--safe-insets", insets,
                   "Strips along the window's edges that controls keep clear of (a notch), in pixels")
        ->type_name("T,R,B,L");
    cli.add_option("--seed", seed, "Random seed; the same seed and input give the same run")
        ->default_val(seed)
        ->type_name("N");
    cli.add_flag("--headless", o.headless, "No window and no audio device; frames run as fast as they can");
    cli.add_option("--script", o.scriptFile, "Automation script to play into the game")->type_name("FILE");
    cli.add_option("--record", o.recordFile, "Write this run's input as a script that replays it")
        ->type_name("FILE");
    cli.add_option("--stage", stage, "Open the play scene on stage N")->type_name("N");
    cli.add_option("--mode", mode, "With --stage: normal (moves) or time (clock)")->type_name("MODE");
    cli.add_flag("--tutorial", o.tutorial, "Open the play scene on the tutorial (stage 1)");
    cli.add_option("--play-stage", o.playStage,
                   "Bring in a stage file (checked, kept with the stages you built) and play it")
        ->type_name("FILE");
    cli.add_option(
           "--ads", o.ads,
           "Adverts: normal, slow (late loads), failing (every load fails) or off; default $SPINSHOT_ADS, "
           "else normal")
        ->type_name("MODE");
    cli.add_option(
           "--server", o.server,
           "Leaderboard server for this run, over the saved setting (default: the board on this device)")
        ->type_name("URL");
    cli.add_option("--sandbox", o.sandbox,
                   "Open a sandbox scene (one engine case, such as demo) instead of the game")
        ->type_name("NAME");
    try {
        // Runs before the parser, so "--script --help" is a usage error and does not print the
        // help.
        refuseOptionsAsValues(argc, argv);
        try {
            cli.parse(argc, argv);
        } catch (const CLI::ParseError& e) {
            // CLI11 reports --help and --version as exceptions too, with a success code; exit()
            // prints their text and returns 0.
            if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(e, out, err);
            if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
                // Words the parser could not place. Only the first is named, and a leading dash
                // decides whether it is called an option or an argument.
                const auto extras = cli.remaining();
                const std::string first = extras.empty() ? "" : extras.front();
                if (!first.empty() && first[0] == '-') throw UsageError{"", "unknown option " + first};
                throw UsageError{"", "unexpected argument " + inQuotes(first)};
            }
            const std::string what = e.what();
            const std::string option = optionIn(what);
            if (option.empty()) throw UsageError{"", lowerFirst(what)};
            // The parser's wording is the only sign of a repeated option, so this test depends on
            // its message containing "received". Otherwise the detail stays empty and the line
            // says just what the option takes.
            throw UsageError{option,
                             what.find("received") != std::string::npos ? "given more than once" : ""};
        }
        return check(cli, window, insets, seed, stage, mode, std::move(o), argv[0]);
    } catch (const UsageError& e) {
        err << usageLine(e) << "\n";
        return 2;
    }
}

bool writeRecording(const Options& options, const std::string& script) {
    std::FILE* f = options.record.get();
    // Null when no recording was asked for.
    if (!f) return false;
    // Anything still buffered goes out before the cut; flushed later, it would end up in front of
    // the script.
    std::fflush(f);
    if (::ftruncate(::fileno(f), 0) != 0) return false;
    // Opened for appending, so every write goes to the (now empty) end.
    if (std::fwrite(script.data(), 1, script.size(), f) != script.size()) return false;
    // fwrite may only have filled the buffer, so a full disk can first show up in this flush.
    return std::fflush(f) == 0;
}

}  // namespace spin
