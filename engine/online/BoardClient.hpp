#pragma once
// The online backend of the platform (platform/OnlineBackend.hpp) over a BoardConnection:
// the embedded board or a server over HTTP, both behind the same code here.
//
// Calls wait for a few worker threads, started as calls need them; each is made on the
// connection and its answer is handed to `post`, which must run it on the main thread (the
// engine's hand-over queue). The calls of one scope (CallScope) are made one after another in
// the order asked; calls of different scopes go out side by side, so a call that hangs holds
// up only its own scope. A call whose scope has been closed is dropped before it is sent.
//
// The session is shared by the workers:
//
//   call                 no session yet         session near its end      answer 401
//   login                -                      -                         fails as it is
//   any other call       401, unless a login    logs in again first with  logs in again with the
//                        succeeded before       the last login            last login, once, and
//                                                                         repeats the call
//
// Tokens and the custom identifier stay on the workers and in the requests; nothing here
// logs them.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "engine/online/BoardConnection.hpp"
#include "platform/OnlineBackend.hpp"

namespace spin {

class BoardClient final : public OnlineBackend {
public:
    using Post = std::function<void(std::function<void()>)>;
    // A session is renewed this long before its token expires, so that no call races it.
    static constexpr std::chrono::seconds kRenewBefore{60};
    // Calls that may be on their way at once: the menu's login and what follows it, an
    // opening of the panel, and one or two that hang on a server that does not answer.
    static constexpr int kWorkers = 4;

    // `clock` (empty: the system clock) decides when a session is near its end. The
    // connection is called from several workers at once.
    BoardClient(std::unique_ptr<BoardConnection> connection, Post post,
                std::function<server::Seconds()> clock = {});
    // Ends the calls in flight (the connection is aborted) and drops the waiting ones: their
    // callbacks never run.
    ~BoardClient() override;

    void loginWithCustomId(const LoginWithCustomIdRequest& request, Success<LoginResult> done, Failure failed,
                           const CallScope& scope = {}) override;
    void updatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                Success<UpdatePlayerStatisticsResult> done, Failure failed,
                                const CallScope& scope = {}) override;
    void updateDisplayName(const UpdateDisplayNameRequest& request, Success<UpdateDisplayNameResult> done,
                           Failure failed, const CallScope& scope = {}) override;
    void getLeaderboard(const LeaderboardRequest& request, Success<LeaderboardResult> done, Failure failed,
                        const CallScope& scope = {}) override;
    void getLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& request,
                                    Success<LeaderboardResult> done, Failure failed,
                                    const CallScope& scope = {}) override;
    void getPlayerProfile(const PlayerProfileRequest& request, Success<PlayerProfileResult> done,
                          Failure failed, const CallScope& scope = {}) override;
    std::string serverAddress() const override { return address_; }

    // From now on answers wait for settle() and are handed over in the order of their calls,
    // whichever came back first: for runs without a paced clock, which call settle() once a
    // frame, so that the same run gets its answers in the same order every time.
    void answerInCallOrder();
    // Waits until every call made so far has been answered or dropped (an answer handed to
    // `post`, or held for the order of calls and handed over now). Runs without a paced clock
    // (headless, tests) call it once a frame, so that an answer comes in the frame after its
    // call, however fast the frames run: the same run every time.
    void settle();

private:
    struct Session {
        std::string playerId;
        std::string token;
        server::Seconds expiry;
    };
    struct Job {
        std::uint64_t number;  // in the order of calls
        CallScope scope;
        std::function<std::function<void()>()> call;  // makes the call; gives the answer to hand over
    };

    // Runs `work` on a worker; its answer, mapped by `map`, goes to `done`, or its error to
    // `failed`, through `post`.
    template <class Work, class Map, class Done>
    void submit(const CallScope& scope, Work work, Map map, Done done, Failure failed);
    void run();
    // Worker and settle(), under the lock: the waiting calls of closed scopes go; then the
    // first call whose scope has none on its way, if any.
    std::deque<Job>::iterator nextJob();
    void handOver(std::uint64_t number, std::function<void()> answer);

    // Workers only.
    std::optional<server::Error> renew(const server::LoginRequest& login);
    template <class Call>
    auto asPlayer(Call call) -> decltype(call(std::declval<const Session&>()));
    std::optional<Session> session();
    server::Seconds now() const;

    std::unique_ptr<BoardConnection> connection_;
    Post post_;
    std::function<server::Seconds()> clock_;
    const std::string address_;

    std::mutex sessionMutex_;
    std::optional<server::LoginRequest> lastLogin_;
    std::optional<Session> session_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::set<const void*> busyScopes_;  // scopes with a call on its way
    int running_ = 0;
    int waiting_ = 0;  // workers waiting for a call
    std::uint64_t calls_ = 0;
    bool inCallOrder_ = false;
    std::map<std::uint64_t, std::function<void()>> held_;  // answers waiting for settle()
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace spin
