#pragma once
// The online backend of the platform (platform/OnlineBackend.hpp) over a BoardConnection:
// the embedded board or a server over HTTP, both behind the same code here.
//
// Calls wait in order for one worker thread, started with the first call; the worker makes
// them on the connection and hands each answer to `post`, which must run it on the main
// thread (the engine's hand-over queue). The session lives on the worker:
//
//   call                 no session yet         session near its end      answer 401
//   login                -                      -                         fails as it is
//   any other call       401, unless a login    logs in again first with  logs in again with the
//                        succeeded before       the last login            last login, once, and
//                                                                         repeats the call
//
// Tokens and the custom identifier stay on the worker and in the requests; nothing here
// logs them.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/online/BoardConnection.hpp"
#include "platform/OnlineBackend.hpp"

namespace spin {

class BoardClient final : public OnlineBackend {
public:
    using Post = std::function<void(std::function<void()>)>;
    // A session is renewed this long before its token expires, so that no call races it.
    static constexpr std::chrono::seconds kRenewBefore{60};

    // `clock` (empty: the system clock) decides when a session is near its end.
    BoardClient(std::unique_ptr<BoardConnection> connection, Post post,
                std::function<server::Seconds()> clock = {});
    // Ends the call in flight (the connection is aborted) and drops the waiting ones: their
    // callbacks never run.
    ~BoardClient() override;

    void loginWithCustomId(const LoginWithCustomIdRequest& request, Success<LoginResult> done,
                           Failure failed) override;
    void updatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                Success<UpdatePlayerStatisticsResult> done, Failure failed) override;
    void updateDisplayName(const UpdateDisplayNameRequest& request, Success<UpdateDisplayNameResult> done,
                           Failure failed) override;
    void getLeaderboard(const LeaderboardRequest& request, Success<LeaderboardResult> done,
                        Failure failed) override;
    void getLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& request,
                                    Success<LeaderboardResult> done, Failure failed) override;
    void getPlayerProfile(const PlayerProfileRequest& request, Success<PlayerProfileResult> done,
                          Failure failed) override;
    std::string serverAddress() const override { return address_; }

    // Waits until every call made so far has been answered (its answer handed to `post`).
    // Runs without a paced clock (headless, tests) call it once a frame, so that an answer
    // comes in the frame after its call, however fast the frames run: the same run every time.
    void settle();

private:
    struct Session {
        std::string playerId;
        std::string token;
        server::Seconds expiry;
    };

    // Runs `work` on the worker; its answer, mapped by `map`, goes to `done`, or its error to
    // `failed`, through `post`.
    template <class Work, class Map, class Done>
    void submit(Work work, Map map, Done done, Failure failed);
    void enqueue(std::function<void()> job);
    void run();

    // Worker only.
    std::optional<server::Error> renew();
    template <class Call>
    auto asPlayer(Call call) -> decltype(call(std::declval<const Session&>()));
    server::Seconds now() const;

    std::unique_ptr<BoardConnection> connection_;
    Post post_;
    std::function<server::Seconds()> clock_;
    const std::string address_;
    std::optional<server::LoginRequest> lastLogin_;
    std::optional<Session> session_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;  // a job is running
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace spin
