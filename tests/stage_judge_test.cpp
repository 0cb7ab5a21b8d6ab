// The stage judge's worker (engine/judge/ProcessJudge.hpp), with small shell programs
// standing in for the stage tool: the lines it reads into the verdict, the stage on the
// program's input, updates on the main thread only, a newer judging or the judge going
// down killing the program before it and everything it started, and the failures a
// player sees instead of a verdict.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/HandOverQueue.hpp"
#include "engine/judge/ProcessJudge.hpp"
#include "platform/Log.hpp"

namespace spin::test {
namespace {

using namespace std::chrono_literals;

// One verdict takes all the lines in order, and its fields are checked only at the end. That way
// the bad lines are tested twice: readLine must return false, and the values read earlier must
// survive. After "won":"yes" the normal win is still true, and after "targets":"five" the count is
// still 5.
TEST(StageJudgeLines, EachPartOfTheVerdictReadsIntoItsField) {
    StageVerdict v;
    struct Case {
        const char* line;
        bool read;
    } cases[] = {
        {R"({"check":{"problems":[{"path":"/children/1","message":"no collider"}]}})", true},
        {R"({"reach":{"targets":5,"unreachable":["/children/3"]}})", true},
        {R"({"mode":"normal","won":true,"stars":3,"balls":6,"seconds":7.2,"budget":12})", true},
        {R"({"mode":"time","won":false,"blocked":true,"budget":40})", true},
        {R"({"threeStars":{"won":true,"balls":4,"seconds":6.5,"par":4,"gems":2}})", true},
        {R"({"player":"aiming","normal":0.92,"normalThreeStars":0.5,"time":0.75})", true},
        {R"({"player":"tapping","normal":0.05,"normalThreeStars":0,"time":0.1})", true},
        // What is no line of the verdict changes nothing.
        {"stage 1", false},
        {R"({"mode":"normal","won":"yes"})", false},
        {R"({"reach":{"targets":"five"}})", false},
        {"[1,2]", false},
        {R"({"done":true})", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ProcessJudge::readLine(c.line, v), c.read) << c.line;
    ASSERT_TRUE(v.checked);
    ASSERT_EQ(v.problems.size(), 1u);
    EXPECT_EQ(v.problems[0].path, "/children/1");
    EXPECT_EQ(v.targets, 5);
    EXPECT_EQ(v.unreachable, std::vector<std::string>{"/children/3"});
    EXPECT_TRUE(v.normal.won);
    EXPECT_EQ(v.normal.stars, 3);
    EXPECT_EQ(v.normal.balls, 6);
    EXPECT_FLOAT_EQ(v.normal.seconds, 7.2f);
    EXPECT_TRUE(v.threeStars.won);
    EXPECT_EQ(v.threeStars.par, 4);
    EXPECT_EQ(v.threeStars.gems, 2);
    // The line says the mode was lost, so a false won alone would not prove that it had been read;
    // known does.
    EXPECT_TRUE(v.time.known);
    EXPECT_TRUE(v.time.blocked);
    EXPECT_FALSE(v.time.won);
    EXPECT_EQ(v.time.budget, 40);
    EXPECT_FLOAT_EQ(v.aiming.normal, 0.92f);
    EXPECT_FLOAT_EQ(v.tapping.time, 0.1f);
    EXPECT_TRUE(v.finished);
}

TEST(StageJudgeLines, ThreeStarsWithTheBudgetDependOnTheGems) {
    struct Case {
        int gems, par, budget;
        bool threeStars;
    } cases[] = {
        // Three gems end the level once everything is in, whatever is left of the budget.
        {3, 6, 6, true},
        {3, 6, 9, true},
        {3, 6, 5, false},
        // With fewer the level runs on to its last ball: only the par itself gives three.
        {2, 6, 6, true},
        {2, 6, 7, false},
        {0, 4, 12, false},
    };
    for (const Case& c : cases) {
        StageVerdict v;
        v.threeStars = {true, true, c.par, c.gems};
        v.normal.budget = c.budget;
        EXPECT_EQ(v.threeStarsWithBudget(), c.threeStars)
            << c.gems << " gems, par " << c.par << ", budget " << c.budget;
        // The same numbers again without the win: even the rows that gave three stars must now
        // give none, since a par nobody reached promises nothing.
        v.threeStars.won = false;
        EXPECT_FALSE(v.threeStarsWithBudget());
    }
}

// A judge running `script` with /bin/sh, its updates collected on this (the main) thread.
class StandIn {
public:
    // The script is passed to the shell with -c, which leaves standard input free for the stage
    // text. The judge is made last because it hands its updates to queue_.
    explicit StandIn(const std::string& script, double timeoutSeconds = 60.0) {
        log_.setEcho(false);
        ProcessJudge::Settings s;
        s.program = "/bin/sh";
        s.arguments = {"-c", script};
        s.timeoutSeconds = timeoutSeconds;
        judge_ = std::make_unique<ProcessJudge>(s, queue_);
    }

    ProcessJudge& judge() { return *judge_; }
    // The callback holds a pointer to this object and runs inside queue_.drain(), so the object
    // must stay in place while updates can still be drained. The ticket returned is what tells the
    // updates of one judging from those of another.
    StageJudge::Ticket judge(const std::string& text) {
        return judge_->judge(text, [this](const StageVerdict& v) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread_);
            seen.push_back(v);
        });
    }
    // Waiting comes first and draining second. The other way round, updates posted during the wait
    // would stay in the queue and be missing from seen.
    void settle() {
        judge_->settle();
        queue_.drain();
    }
    // Drains until an update has come (or a few seconds have passed).
    bool awaitUpdate() {
        // Counted before the first drain, so an update already waiting in the queue is enough. One
        // drain may deliver several, which is why callers look at seen.back() and call again if it
        // is not yet the one they need.
        const size_t before = seen.size();
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            queue_.drain();
            if (seen.size() > before) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // Only the judge goes; the queue and the log live on, so a test can time its destructor alone.
    void stop() { judge_.reset(); }

    std::vector<StageVerdict> seen;

private:
    Log log_;
    // The order of these members matters. The queue needs the log and the judge needs the queue,
    // and as members are destroyed in reverse, the judge is gone before the queue it posts to.
    HandOverQueue queue_{log_};
    std::unique_ptr<ProcessJudge> judge_;
    // Taken when the object is built, so the thread that makes a StandIn must also be the one that
    // drains it.
    std::thread::id mainThread_ = std::this_thread::get_id();
};

constexpr const char* kDone = R"(echo '{"done":true}')";

TEST(StageJudge, TheProgramReadsTheStageAndItsLinesGrowTheVerdict) {
    // wc -c counts until the end of input, so this also needs the judge to close the program's
    // input after the stage; otherwise the script would wait until the timeout. The second echo
    // uses double quotes so that the shell puts the count in place of $n.
    StandIn s(std::string(R"(n=$(wc -c); echo '{"check":{"problems":[]}}'; )") +
              R"(echo "{\"reach\":{\"targets\":$n,\"unreachable\":[]}}"; )" + kDone);
    const auto ticket = s.judge(std::string(1234, 'x'));
    s.settle();
    ASSERT_FALSE(s.seen.empty());
    const StageVerdict& last = s.seen.back();
    EXPECT_EQ(last.ticket, ticket);
    EXPECT_TRUE(last.checked);
    EXPECT_EQ(last.targets, 1234) << "the whole stage reached the program's input";
    EXPECT_TRUE(last.finished);
    EXPECT_TRUE(last.failure.empty()) << last.failure;
}

// The stand-in for a long search: what it read decides whether it sleeps, and it says the
// process id of its sleep, which runs in the same group.
constexpr const char* kSlowOnRequest = R"(read x; echo '{"check":{"problems":[]}}';
if [ "$x" = slow ]; then sleep 30 & echo "{\"error\":\"$!\"}"; wait; fi
echo '{"done":true}')";

// Signal 0 is not delivered; kill only reports whether the process exists. A killed process can
// linger as a zombie until it is reaped, so a state of Z, as in "4711 (sleep) Z", counts as dead
// too. Dying takes a moment, hence the polling for up to five seconds.
bool goneOrDead(int pid) {
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
        if (::kill(pid, 0) != 0) return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string self, name, state;
        if (!(stat >> self >> name >> state) || state == "Z") return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The slow script sends the process id of its sleep as an error, which arrives in failure. With no
// error yet the result is -1; a failure that does not begin with a number makes stoi throw and
// fails the test.
int sleeperOf(const StageVerdict& v) { return v.failure.empty() ? -1 : std::stoi(v.failure); }

TEST(StageJudge, ANewJudgingKillsTheOneBeforeAndOnlyItsOwnUpdatesArrive) {
    StandIn s(kSlowOnRequest);
    // The line break is needed: the script's read takes one line, and only the exact word slow
    // starts the sleep.
    const auto slow = s.judge("slow\n");
    // The first update may hold only the check line, so the loop below goes on until the process
    // id has come.
    ASSERT_TRUE(s.awaitUpdate());
    while (s.seen.back().failure.empty()) ASSERT_TRUE(s.awaitUpdate());
    const int sleeper = sleeperOf(s.seen.back());
    ASSERT_GT(sleeper, 0);

    // The sleep lasts 30 seconds and the limit is 10, so the test passes only if the slow program
    // is stopped rather than waited for.
    const auto started = std::chrono::steady_clock::now();
    const auto fast = s.judge("fast\n");
    s.settle();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "the slow search was not left to run";
    EXPECT_TRUE(goneOrDead(sleeper)) << "what the dropped program started is killed with it";
    ASSERT_FALSE(s.seen.empty());
    EXPECT_EQ(s.seen.back().ticket, fast);
    EXPECT_TRUE(s.seen.back().finished);
    for (const StageVerdict& v : s.seen) EXPECT_TRUE(v.ticket == slow || v.ticket == fast);
    // Looking at neighbours is enough. With just two tickets, any slow update after a fast one
    // means a step straight from fast to slow somewhere: slow, fast, slow fails at i = 2.
    for (size_t i = 1; i < s.seen.size(); ++i)
        EXPECT_FALSE(s.seen[i - 1].ticket == fast && s.seen[i].ticket == slow)
            << "an old update after a new one";
}

TEST(StageJudge, ACancelledJudgingSendsNothingMore) {
    StandIn s(kSlowOnRequest);
    const auto ticket = s.judge("slow\n");
    ASSERT_TRUE(s.awaitUpdate());
    while (s.seen.back().failure.empty()) ASSERT_TRUE(s.awaitUpdate());
    const int sleeper = sleeperOf(s.seen.back());
    // Once the process id is out, the script sits in its wait and prints nothing for 30 seconds,
    // so no rightful update can slip in between this count and the cancel.
    const size_t before = s.seen.size();
    s.judge().cancel(ticket);
    s.settle();
    EXPECT_EQ(s.seen.size(), before);
    EXPECT_TRUE(goneOrDead(sleeper));
}

TEST(StageJudge, GoingDownKillsTheProgramUnderWay) {
    StandIn s(kSlowOnRequest);
    s.judge("slow\n");
    ASSERT_TRUE(s.awaitUpdate());
    while (s.seen.back().failure.empty()) ASSERT_TRUE(s.awaitUpdate());
    const int sleeper = sleeperOf(s.seen.back());
    const auto started = std::chrono::steady_clock::now();
    // Destroying the judge has to end the program itself, as nobody calls cancel or settle first.
    s.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_TRUE(goneOrDead(sleeper));
}

TEST(StageJudge, AJudgeThatCannotJudgeSaysWhy) {
    // The four ways to fail are a program that is not there, one that exits before its done line,
    // a shell that kills itself through $$, and one that sleeps 30 seconds against a limit of half
    // a second.
    struct Case {
        const char* name;
        std::string program;
        std::string script;
        double timeout;
        const char* says;
    } cases[] = {
        {"missing", "/nonexistent/spinshot-stage", "", 60, "is not installed"},
        {"stops early", "/bin/sh", R"(cat >/dev/null; echo '{"check":{"problems":[]}}'; exit 3)", 60,
         "stopped with status 3"},
        {"killed", "/bin/sh", "kill -9 $$", 60, "on signal 9"},
        {"too slow", "/bin/sh", "cat >/dev/null; sleep 30", 0.5, "took longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        log.setEcho(false);
        HandOverQueue queue(log);
        ProcessJudge::Settings settings;
        settings.program = c.program;
        if (!c.script.empty()) settings.arguments = {"-c", c.script};
        settings.timeoutSeconds = c.timeout;
        ProcessJudge judge(settings, queue);
        // This asks only whether the program is there, so it is true for the shell even when the
        // script it runs is bound to fail.
        EXPECT_EQ(judge.available(), c.program == "/bin/sh");
        std::vector<StageVerdict> seen;
        judge.judge("{}", [&](const StageVerdict& v) { seen.push_back(v); });
        judge.settle();
        queue.drain();
        ASSERT_FALSE(seen.empty());
        // A failure finishes the verdict as well, so whoever waits for the end is not left
        // waiting.
        EXPECT_TRUE(seen.back().finished);
        EXPECT_NE(seen.back().failure.find(c.says), std::string::npos) << seen.back().failure;
    }
}

}  // namespace
}  // namespace spin::test
