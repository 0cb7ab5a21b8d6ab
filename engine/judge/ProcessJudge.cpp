/*
 * Judges a stage by running an outside program, which gets the stage text on its standard input
 * and answers on its standard output with one JSON object a line. A single worker thread takes one
 * request at a time and fills a verdict from those lines. The ticket in current_ names the judging
 * still wanted; a new request or a cancel changes it, and the read loop then kills the program.
 * Updates travel through MainThread::post and check the ticket again before they call. mutex_
 * guards the waiting request and the worker's flags.
 */
#include "engine/judge/ProcessJudge.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/MainThread.hpp"

extern char** environ;

namespace spin {

namespace {

using nlohmann::json;

// How often a read waits before it looks whether its judging is still wanted.
constexpr int kPollMs = 50;

// Missing fields take the defaults given here; one of the wrong type throws, which readLine
// catches.
void readMode(const json& line, StageVerdict::Mode& mode) {
    mode.known = true;
    mode.won = line.value("won", false);
    mode.blocked = line.value("blocked", false);
    mode.stars = line.value("stars", 0);
    mode.balls = line.value("balls", 0);
    mode.seconds = line.value("seconds", 0.0f);
    mode.budget = line.value("budget", 0);
}

void readRates(const json& line, StageVerdict::Rates& rates) {
    rates.known = true;
    rates.normal = line.value("normal", 0.0f);
    rates.normalThreeStars = line.value("normalThreeStars", 0.0f);
    rates.time = line.value("time", 0.0f);
}

// The program with its arguments, in a process group of its own, its standard input the
// socket `in`, its standard output the pipe end `out`, its errors nowhere. -1 with errno.
pid_t spawn(const ProcessJudge::Settings& s, int in, int out) {
    std::vector<std::string> words{s.program};
    words.insert(words.end(), s.arguments.begin(), s.arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `words`, which must neither change nor go away
    // before the spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The descriptors passed in are close-on-exec, but the copies made by dup2 are not, so the
    // program keeps its standard streams and not the originals.
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Blocked and ignored signals are inherited through exec. An empty mask and the default
    // SIGPIPE give the program a normal start whatever this process has set.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Group 0 means a new group with the child's own pid as its id, which is what lets run kill it
    // with all its children through `-pid`.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, s.program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns its error instead of setting errno, so it is put there for the caller.
    if (error != 0) {
        errno = error;
        return -1;
    }
    return pid;
}

// Writes all of `text` to the socket; false when the program stopped reading.
bool sendAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        // If the program has closed its end, this flag turns the SIGPIPE that would end the game
        // into a plain error. It works on sockets, not on pipes.
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The worker starts inside this list and uses the other members at once, so worker_ has to be
// declared after them in the class.
ProcessJudge::ProcessJudge(Settings settings, MainThread& mainThread)
    : settings_(std::move(settings)),
      mainThread_(mainThread),
      current_(std::make_shared<std::atomic<Ticket>>(0)),
      worker_([this] { work(); }) {}

ProcessJudge::~ProcessJudge() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        next_.reset();
    }
    // Makes the read loop give up at its next look, so join need not wait for a whole judging, and
    // silences updates that are already posted.
    current_->store(0);
    wake_.notify_all();
    worker_.join();
}

StageJudgeFactory ProcessJudge::factory(Settings settings) {
    return [settings = std::move(settings)](MainThread& mainThread) -> std::unique_ptr<StageJudge> {
        return std::make_unique<ProcessJudge>(settings, mainThread);
    };
}

ProcessJudge::Settings ProcessJudge::stageTool(std::string program) {
    Settings s;
    s.program = std::move(program);
    // Half the machine: the game goes on drawing while the stage is played.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    // Eight cores give 4 jobs. An unknown count is reported as 0, is raised to 2 and gives 1.
    s.arguments = {"verdict", "-", "--jobs", std::to_string(cores / 2)};
    return s;
}

std::string ProcessJudge::findStageTool() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two levels up from the program and down into lib: from /usr/bin/game the search goes to
        // /usr/lib. If nothing there can be executed, the path set at build time is used.
        const auto installed = exe.parent_path().parent_path() / "lib" / "spinshot" / "spinshot-stage";
        if (::access(installed.c_str(), X_OK) == 0) return installed.string();
    }
    return SPIN_STAGE_TOOL_BUILT;
}

bool ProcessJudge::available() const { return ::access(settings_.program.c_str(), X_OK) == 0; }

// Returns at once. A request still waiting is replaced and never runs, so its update is not called
// at all; the one under way gets no further updates.
StageJudge::Ticket ProcessJudge::judge(std::string stageText, Update update) {
    Ticket ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = ++lastTicket_;
        // From here the judging under way is no longer wanted: its reader kills it.
        current_->store(ticket);
        next_ = Request{ticket, std::move(stageText), std::move(update)};
    }
    wake_.notify_all();
    return ticket;
}

void ProcessJudge::cancel(Ticket ticket) {
    std::lock_guard lock(mutex_);
    if (next_ && next_->ticket == ticket) next_.reset();
    // Cleared only if this ticket is still the current one, so a late cancel of an old judging
    // leaves a newer one running.
    Ticket expected = ticket;
    current_->compare_exchange_strong(expected, 0);
}

// Waits for the worker only; updates it has posted may still be queued for the main thread.
void ProcessJudge::settle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_ && !next_; });
}

bool ProcessJudge::wanted(Ticket ticket) const { return current_->load() == ticket; }

void ProcessJudge::work() {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            // Cleared under the lock at the start of each round, so settle wakes as soon as the
            // last run is over.
            busy_ = false;
            idle_.notify_all();
            wake_.wait(lock, [this] { return stopping_ || next_.has_value(); });
            if (stopping_) return;
            // Taking the request and setting busy_ happen under one lock; otherwise settle could
            // see an idle moment between them.
            request = std::move(*next_);
            next_.reset();
            busy_ = true;
        }
        run(request);
    }
}

void ProcessJudge::post(const Request& request, const StageVerdict& verdict) {
    // Copies the verdict, since run goes on filling its own. The shared current_ keeps the ticket
    // check valid even if the judge is destroyed before the main thread gets to this.
    mainThread_.post([current = current_, update = request.update, verdict] {
        if (current->load() == verdict.ticket && update) update(verdict);
    });
}

// Runs one judging from start to end on the worker thread. One that is no longer wanted ends
// silently; otherwise the last update has `finished` set, either by the program's own last line or
// by `fail`.
void ProcessJudge::run(const Request& request) {
    StageVerdict verdict;
    verdict.ticket = request.ticket;
    auto fail = [&](std::string why) {
        verdict.failure = std::move(why);
        verdict.finished = true;
        post(request, verdict);
    };
    if (!available()) return fail("the stage judge " + settings_.program + " is not installed");

    int in[2], out[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0)
        return fail(std::string("cannot start the stage judge: ") + std::strerror(errno));
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return fail(std::string("cannot start the stage judge: ") + std::strerror(errno));
    }
    const pid_t pid = spawn(settings_, in[1], out[1]);
    // Saved because the closes below may change errno. They are needed: while this process held
    // the pipe's writing end, the read loop would never see the end of the output.
    const int spawnError = errno;
    ::close(in[1]);
    ::close(out[1]);
    if (pid < 0) {
        ::close(in[0]);
        ::close(out[0]);
        return fail("cannot start the stage judge " + settings_.program + ": " + std::strerror(spawnError));
    }
    // The stage first, whole: the program reads all of it before it writes.
    const bool fed = sendAll(in[0], request.text);
    ::shutdown(in[0], SHUT_WR);

    // The time allowed counts from here, after the stage has been sent, on a clock that ignores
    // changes of the system time.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(settings_.timeoutSeconds);
    std::string pending;
    bool dropped = false, late = false;
    for (;;) {
        // Looked at on each turn, and poll waits 50 ms at most, so a cancel takes effect soon even
        // if the program writes nothing.
        if (!wanted(request.ticket)) {
            dropped = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            late = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, kPollMs);
        if (ready < 0 && errno != EINTR) break;
        // Nothing to read yet, or a signal interrupted the wait: go round and check the ticket and
        // the deadline again.
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 is the end of the output: the program has exited or closed it.
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        bool grew = false;
        // A read can end in the middle of a line. Whole lines are taken off the front and the rest
        // waits in `pending` for the next read; a last line without its newline is not used.
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            grew |= readLine(pending.substr(0, end), verdict);
            pending.erase(0, end + 1);
        }
        // Several lines in one read make one update.
        if (grew && wanted(request.ticket)) post(request, verdict);
    }
    // Killed while the leader is not yet waited for, so its group cannot be another's.
    if (dropped || late) ::kill(-pid, SIGKILL);
    int status = 0;
    // Collects the exit status; without this the ended program would stay behind as a zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(in[0]);
    ::close(out[0]);
    // Comes before the check for lateness, so a program that gave its whole verdict and then
    // lingered past the deadline is not reported as failed.
    if (dropped || verdict.finished) return;
    if (late)
        return fail("the stage judge took longer than " +
                    std::to_string(static_cast<int>(std::ceil(settings_.timeoutSeconds))) + " s");
    const std::string how = WIFEXITED(status)     ? "with status " + std::to_string(WEXITSTATUS(status))
                            : WIFSIGNALED(status) ? "on signal " + std::to_string(WTERMSIG(status))
                                                  : std::string("early");
    fail("the stage judge stopped " + how +
         (fed ? " before its verdict was complete" : " before it read the stage"));
}

// Puts one line of output into the verdict and returns true if it is of a known kind. The kind is
// told by which key is present, and the first match in this order decides.
bool ProcessJudge::readLine(const std::string& text, StageVerdict& verdict) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the line is skipped.
    const json line = json::parse(text, nullptr, false);
    if (!line.is_object()) return false;
    try {
        if (auto check = line.find("check"); check != line.end()) {
            verdict.checked = true;
            // A repeated check replaces the earlier problems instead of adding to them.
            verdict.problems.clear();
            for (const json& p : check->value("problems", json::array()))
                verdict.problems.push_back({p.value("path", ""), p.value("message", "")});
            return true;
        }
        if (auto reach = line.find("reach"); reach != line.end()) {
            verdict.reachKnown = true;
            verdict.targets = reach->value("targets", 0);
            verdict.unreachable = reach->value("unreachable", std::vector<std::string>{});
            return true;
        }
        if (auto mode = line.find("mode"); mode != line.end() && mode->is_string()) {
            // A mode of another name changes nothing but still counts as a known line.
            if (*mode == "normal") readMode(line, verdict.normal);
            if (*mode == "time") readMode(line, verdict.time);
            return true;
        }
        if (auto stars = line.find("threeStars"); stars != line.end() && stars->is_object()) {
            verdict.threeStars.known = true;
            verdict.threeStars.won = stars->value("won", false);
            verdict.threeStars.par = stars->value("par", 0);
            verdict.threeStars.gems = stars->value("gems", 0);
            return true;
        }
        if (auto player = line.find("player"); player != line.end() && player->is_string()) {
            if (*player == "aiming") readRates(line, verdict.aiming);
            if (*player == "tapping") readRates(line, verdict.tapping);
            return true;
        }
        if (line.value("done", false)) {
            verdict.finished = true;
            return true;
        }
        if (auto error = line.find("error"); error != line.end() && error->is_string()) {
            verdict.failure = error->get<std::string>();
            return true;
        }
    } catch (const json::exception&) {
        // A field of the wrong type: the line says nothing the verdict can use.
    }
    // Well-formed lines of an unknown kind end here too and cause no update.
    return false;
}

}  // namespace spin
