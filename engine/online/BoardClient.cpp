/*
 * Runs the blocking calls of a BoardConnection on worker threads and hands each answer to post_ as
 * a callback. A public call copies its request into a job through submit(); run() takes the jobs,
 * one at a time for each scope, and asPlayer() wraps those that need a session, logging in again
 * when it has run out. mutex_ guards the queue and its counters, sessionMutex_ the login and
 * session, and neither is held while the connection works. In call order mode the answers wait in
 * held_ until settle().
 */
#include "engine/online/BoardClient.hpp"

#include <algorithm>
#include <limits>

namespace spin {

namespace {

using server::ErrorCode;

BackendError toBackendError(const server::Error& e) {
    return BackendError{static_cast<int>(e.code), e.message, server::errorReport(e)};
}

// Clamps instead of wrapping: -5 becomes 0, and 3000000000 becomes 2147483647 where int has 32
// bits.
int toInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max()));
}

std::optional<std::int64_t> unixSeconds(const std::optional<server::Seconds>& t) {
    if (!t) return std::nullopt;
    return t->time_since_epoch().count();
}

LeaderboardResult toResult(const server::LeaderboardAnswer& a) {
    LeaderboardResult r;
    r.entries.reserve(a.entries.size());
    for (const server::LeaderboardEntry& e : a.entries)
        r.entries.push_back(LeaderboardEntry{toInt(e.position), e.displayName, e.playerId, e.value});
    return r;
}

PlayerProfileResult toResult(const server::PlayerProfile& p) {
    PlayerProfileResult r;
    r.profile.playerId = p.playerId;
    r.profile.displayName = p.displayName;
    r.profile.createdUnixSeconds = unixSeconds(p.created);
    r.profile.lastLoginUnixSeconds = unixSeconds(p.lastLogin);
    r.profile.avatarUrl = p.avatarUrl;
    if (p.locations)
        for (const server::Location& l : *p.locations)
            r.profile.locations.push_back(PlayerLocation{l.countryCode});
    return r;
}

server::ProfileConstraints toConstraints(const ProfileViewConstraints& c) {
    // Filled by position, so the order here must follow the fields of server::ProfileConstraints.
    return {c.showCreated, c.showDisplayName, c.showLastLogin, c.showAvatarUrl, c.showLocations};
}

}  // namespace

// The address is read through the member, as the parameter has been moved from by then;
// connection_ must therefore be declared before address_, and must not be null.
BoardClient::BoardClient(std::unique_ptr<BoardConnection> connection, Post post,
                         std::function<server::Seconds()> clock)
    : connection_(std::move(connection)),
      post_(std::move(post)),
      clock_(std::move(clock)),
      address_(connection_->address()) {}

// Queued calls are dropped without either callback, and run() discards the answers of those under
// way once stopping_ is set. The joins come after the lock is released, because a worker needs
// mutex_ again to finish its call.
BoardClient::~BoardClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        held_.clear();
    }
    wake_.notify_all();
    idle_.notify_all();
    connection_->abort();
    for (std::thread& worker : workers_) worker.join();
}

// `work` and `map` run on a worker; only the closure they return, holding the finished value or
// error, goes to post_. An empty callback is allowed and skipped.
template <class Work, class Map, class Done>
void BoardClient::submit(const CallScope& scope, Work work, Map map, Done done, Failure failed) {
    // Only one of the two callbacks goes on to the main thread; the call is made once.
    auto call = [work = std::move(work), map = std::move(map), done = std::move(done),
                 failed = std::move(failed)]() mutable -> std::function<void()> {
        auto result = work();
        if (result)
            return [done = std::move(done), value = map(result.value())] {
                if (done) done(value);
            };
        return [failed = std::move(failed), error = toBackendError(result.error())] {
            if (failed) failed(error);
        };
    };
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{calls_++, scope, std::move(call)});
        // Threads are started on demand, up to kWorkers, when none is waiting. A new thread counts
        // as waiting only once run() has the lock, so two quick calls can start two.
        if (waiting_ == 0 && static_cast<int>(workers_.size()) < kWorkers)
            workers_.emplace_back([this] { run(); });
    }
    wake_.notify_all();
}

// Needs mutex_ held. Calls of closed scopes are erased with no callback, then the oldest call
// whose scope is not busy is chosen. With A1, A2, B1 queued and A1 already running, A2 is passed
// over and B1 goes first, so calls of one scope keep their order.
std::deque<BoardClient::Job>::iterator BoardClient::nextJob() {
    std::erase_if(jobs_, [](const Job& job) { return job.scope.closed(); });
    return std::find_if(jobs_.begin(), jobs_.end(),
                        [this](const Job& job) { return busyScopes_.count(job.scope.id()) == 0; });
}

void BoardClient::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        auto next = jobs_.end();
        ++waiting_;
        // nextJob() first: it may drop calls, which moves the end.
        wake_.wait(lock, [&] {
            if (stopping_) return true;
            next = nextJob();
            return next != jobs_.end();
        });
        --waiting_;
        if (stopping_) return;
        // The lock has been held since the predicate set `next`, so the iterator is still valid
        // here.
        Job job = std::move(*next);
        jobs_.erase(next);
        busyScopes_.insert(job.scope.id());
        ++running_;
        lock.unlock();
        std::function<void()> answer = job.call();
        lock.lock();
        busyScopes_.erase(job.scope.id());
        --running_;
        // Done in the same hold of the lock that lowers running_, so settle() cannot see 0 running
        // calls while an answer is still on its way. post_ may run under mutex_ here, so it must
        // queue the answer and not run it on the spot: a callback making a new call would lock
        // mutex_ again.
        if (!stopping_) handOver(job.number, std::move(answer));
        // The scope's next call may go now.
        wake_.notify_all();
        idle_.notify_all();
    }
}

void BoardClient::handOver(std::uint64_t number, std::function<void()> answer) {
    if (inCallOrder_)
        held_.emplace(number, std::move(answer));
    else
        post_(std::move(answer));
}

// Must come before the calls it is meant for, as answers already posted are not recalled. From
// then on answers are posted by settle() alone.
void BoardClient::answerInCallOrder() {
    std::lock_guard lock(mutex_);
    inCallOrder_ = true;
}

// With no call running no scope is busy, so nextJob() finding nothing means that the queue is
// empty.
void BoardClient::settle() {
    std::map<std::uint64_t, std::function<void()>> ready;
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] {
            if (stopping_) return true;
            const auto next = nextJob();
            return running_ == 0 && next == jobs_.end();
        });
        // Taken out under the lock but posted without it. The map sorts by call number: if call 1
        // ends before call 0, 0 is still posted first.
        ready.swap(held_);
    }
    for (auto& [number, answer] : ready) post_(std::move(answer));
}

server::Seconds BoardClient::now() const {
    if (clock_) return clock_();
    return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::optional<BoardClient::Session> BoardClient::session() {
    std::lock_guard lock(sessionMutex_);
    return session_;
}

// Returns nothing on success. A failure leaves the old session in place. Workers of different
// scopes may renew at the same time; the session stored last stays.
std::optional<server::Error> BoardClient::renew(const server::LoginRequest& login) {
    auto answer = connection_->login(login);
    if (!answer) {
        // A refusal of the login itself is what the caller hears, not the 401 before it.
        return answer.error();
    }
    std::lock_guard lock(sessionMutex_);
    session_ = Session{answer->playerId, answer->sessionToken, answer->tokenExpiry};
    return std::nullopt;
}

// Hands `call` a current session, and runs it a second time after a refusal as Unauthorized, so
// `call` must be repeatable. At worst this makes two logins and two tries; a second refusal goes
// to the caller.
template <class Call>
auto BoardClient::asPlayer(Call call) -> decltype(call(std::declval<const Session&>())) {
    std::optional<server::LoginRequest> login;
    std::optional<Session> current;
    {
        std::lock_guard lock(sessionMutex_);
        login = lastLogin_;
        current = session_;
    }
    if (!login) return server::fail(ErrorCode::Unauthorized, "not logged in");
    // Renews ahead of the expiry: if kRenewBefore were 60 seconds, a session expiring at 1000
    // would be renewed from 940 on.
    if (!current || now() + kRenewBefore >= current->expiry) {
        if (auto e = renew(*login)) return *e;
        current = session();
    }
    auto result = call(*current);
    if (!result && result.error().code == ErrorCode::Unauthorized) {
        // Expired early (clocks disagree) or the server's key changed: one fresh login.
        if (auto e = renew(*login)) return *e;
        current = session();
        result = call(*current);
    }
    return result;
}

// A call that relies on this login should share its scope, since one in another scope may run
// first and fail as not logged in.
void BoardClient::loginWithCustomId(const LoginWithCustomIdRequest& request, Success<LoginResult> done,
                                    Failure failed, const CallScope& scope) {
    server::LoginRequest login{request.customId, request.createAccount, request.countryCode, ""};
    submit(
        scope,
        [this, login] {
            auto answer = connection_->login(login);
            if (answer) {
                // Stored on success only: a refused login leaves the earlier login and session in
                // force. renew() later sends this same request again.
                std::lock_guard lock(sessionMutex_);
                lastLogin_ = login;
                session_ = Session{answer->playerId, answer->sessionToken, answer->tokenExpiry};
            }
            return answer;
        },
        [](const server::LoginAnswer& a) {
            return LoginResult{a.playerId, a.newlyCreated};
        },
        std::move(done), std::move(failed));
}

void BoardClient::updatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                         Success<UpdatePlayerStatisticsResult> done, Failure failed,
                                         const CallScope& scope) {
    // Converted before submit(), as `request` is a reference that may be gone when the worker
    // runs.
    std::vector<server::StatisticUpdate> updates;
    for (const StatisticUpdate& s : request.statistics) {
        std::optional<std::int64_t> version;
        if (s.version) version = *s.version;
        updates.push_back(server::StatisticUpdate{s.statisticName, s.value, version});
    }
    submit(
        scope,
        [this, updates] {
            return asPlayer([&](const Session& s) {
                // Copies `updates` and must not move them out, because asPlayer() may call this
                // twice.
                return connection_->updateStatistics({s.token, s.playerId, updates});
            });
        },
        [](const server::UpdateStatisticsAnswer&) { return UpdatePlayerStatisticsResult{}; }, std::move(done),
        std::move(failed));
}

void BoardClient::updateDisplayName(const UpdateDisplayNameRequest& request,
                                    Success<UpdateDisplayNameResult> done, Failure failed,
                                    const CallScope& scope) {
    submit(
        scope,
        [this, name = request.displayName] {
            // The player comes from the session, so the name changed is that of whoever is logged
            // in when the call runs.
            return asPlayer([&](const Session& s) {
                return connection_->updateDisplayName({s.token, s.playerId, name});
            });
        },
        [](const server::UpdateDisplayNameAnswer& a) { return UpdateDisplayNameResult{a.displayName}; },
        std::move(done), std::move(failed));
}

void BoardClient::getLeaderboard(const LeaderboardRequest& request, Success<LeaderboardResult> done,
                                 Failure failed, const CallScope& scope) {
    submit(
        scope,
        [this, request] {
            return asPlayer([&](const Session& s) {
                return connection_->leaderboard(
                    {s.token, request.statisticName, request.startPosition, request.maxResultsCount});
            });
        },
        [](const server::LeaderboardAnswer& a) { return toResult(a); }, std::move(done), std::move(failed));
}

void BoardClient::getLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& request,
                                             Success<LeaderboardResult> done, Failure failed,
                                             const CallScope& scope) {
    submit(
        scope,
        [this, request] {
            // Here the player comes from the request; the session lends only its token.
            return asPlayer([&](const Session& s) {
                return connection_->leaderboardAroundPlayer(
                    {s.token, request.statisticName, request.playerId, request.maxResultsCount});
            });
        },
        [](const server::LeaderboardAnswer& a) { return toResult(a); }, std::move(done), std::move(failed));
}

void BoardClient::getPlayerProfile(const PlayerProfileRequest& request, Success<PlayerProfileResult> done,
                                   Failure failed, const CallScope& scope) {
    submit(
        scope,
        [this, playerId = request.playerId, constraints = toConstraints(request.constraints)] {
            return asPlayer([&](const Session& s) {
                return connection_->playerProfile({s.token, playerId, constraints});
            });
        },
        [](const server::PlayerProfile& p) { return toResult(p); }, std::move(done), std::move(failed));
}

}  // namespace spin
