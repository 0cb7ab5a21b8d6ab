/*
 * Stores every online call with its request, callbacks and scope, and returns without answering.
 * Each override adds a label to one common log and the call to the list for its kind; succeed()
 * and fail() later take a call out of its list and run the matching callback. Callbacks therefore
 * run inside the test's own succeed() or fail(), on its thread. The lists have no lock, so calls
 * and answers must not overlap between threads.
 */
#pragma once
// An online backend for tests that answers nothing by itself: every call waits in its list
// until the test answers it (in any order), as a slow network would.
#include <deque>
#include <string>
#include <vector>

#include "platform/OnlineBackend.hpp"

namespace spin::test {

class ScriptedBackend final : public OnlineBackend {
public:
    // A waiting call keeps its own copy of the request, so the caller's may be gone by the time of
    // the answer. The scope is kept for the test to look at; succeed() and fail() do not consult
    // it.
    template <class Request, class Result>
    struct Call {
        Request request;
        Success<Result> done;
        Failure failed;
        CallScope scope;
    };
    template <class Request, class Result>
    using Calls = std::deque<Call<Request, Result>>;

    Calls<LoginWithCustomIdRequest, LoginResult> logins;
    Calls<UpdatePlayerStatisticsRequest, UpdatePlayerStatisticsResult> scores;
    Calls<UpdateDisplayNameRequest, UpdateDisplayNameResult> names;
    Calls<LeaderboardRequest, LeaderboardResult> boards;
    // Has the same result type as boards but waits apart, so an index counts within one list only.
    Calls<LeaderboardAroundPlayerRequest, LeaderboardResult> arounds;
    Calls<PlayerProfileRequest, PlayerProfileResult> profiles;
    // Answering removes nothing here: a login and then a score leave "login", "score" even after
    // both are answered.
    std::vector<std::string> order;  // what was asked, in order

    void loginWithCustomId(const LoginWithCustomIdRequest& r, Success<LoginResult> d, Failure f,
                           const CallScope& s = {}) override {
        order.push_back("login");
        logins.push_back({r, std::move(d), std::move(f), s});
    }
    void updatePlayerStatistics(const UpdatePlayerStatisticsRequest& r,
                                Success<UpdatePlayerStatisticsResult> d, Failure f,
                                const CallScope& s = {}) override {
        order.push_back("score");
        scores.push_back({r, std::move(d), std::move(f), s});
    }
    void updateDisplayName(const UpdateDisplayNameRequest& r, Success<UpdateDisplayNameResult> d, Failure f,
                           const CallScope& s = {}) override {
        order.push_back("name");
        names.push_back({r, std::move(d), std::move(f), s});
    }
    void getLeaderboard(const LeaderboardRequest& r, Success<LeaderboardResult> d, Failure f,
                        const CallScope& s = {}) override {
        order.push_back("board");
        boards.push_back({r, std::move(d), std::move(f), s});
    }
    void getLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& r, Success<LeaderboardResult> d,
                                    Failure f, const CallScope& s = {}) override {
        order.push_back("around");
        arounds.push_back({r, std::move(d), std::move(f), s});
    }
    void getPlayerProfile(const PlayerProfileRequest& r, Success<PlayerProfileResult> d, Failure f,
                          const CallScope& s = {}) override {
        // The id tells several profile requests apart: player "p7" is logged as "profile p7".
        order.push_back("profile " + r.playerId);
        profiles.push_back({r, std::move(d), std::move(f), s});
    }
    std::string serverAddress() const override { return ""; }

    // Answers the oldest waiting call of `calls` (the one at `index`) with `result`.
    template <class Request, class Result>
    static void succeed(Calls<Request, Result>& calls, const Result& result, size_t index = 0) {
        // Taken out before the callback runs, so a callback that makes another call of the same
        // kind can append to the list without disturbing this one.
        auto call = take(calls, index);
        if (call.done) call.done(result);
    }
    // Answers with an error built from the code: the default gives the text "503 scripted
    // failure". An empty callback is skipped, but its call is still used up.
    template <class Request, class Result>
    static void fail(Calls<Request, Result>& calls, int code = 503, size_t index = 0) {
        auto call = take(calls, index);
        if (call.failed)
            call.failed(BackendError{code, "scripted", std::to_string(code) + " scripted failure"});
    }

private:
    template <class Request, class Result>
    static Call<Request, Result> take(Calls<Request, Result>& calls, size_t index) {
        // at() throws std::out_of_range when no call waits at that index, so answering too early
        // fails the test instead of reading past the end. Later calls move up: after taking index
        // 1 of three, the former index 2 is at 1.
        auto call = std::move(calls.at(index));
        calls.erase(calls.begin() + static_cast<long>(index));
        return call;
    }
};

}  // namespace spin::test
