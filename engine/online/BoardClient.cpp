#include "engine/online/BoardClient.hpp"

#include <limits>

namespace spin {

namespace {

using server::ErrorCode;

BackendError toBackendError(const server::Error& e) {
    return BackendError{static_cast<int>(e.code), e.message, server::errorReport(e)};
}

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
    return {c.showCreated, c.showDisplayName, c.showLastLogin, c.showAvatarUrl, c.showLocations};
}

}  // namespace

BoardClient::BoardClient(std::unique_ptr<BoardConnection> connection, Post post,
                         std::function<server::Seconds()> clock)
    : connection_(std::move(connection)),
      post_(std::move(post)),
      clock_(std::move(clock)),
      address_(connection_->address()) {}

BoardClient::~BoardClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    idle_.notify_all();
    connection_->abort();
    if (worker_.joinable()) worker_.join();
}

void BoardClient::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void BoardClient::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        job();
    }
}

void BoardClient::settle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stopping_ || (jobs_.empty() && !busy_); });
}

template <class Work, class Map, class Done>
void BoardClient::submit(Work work, Map map, Done done, Failure failed) {
    enqueue([this, work = std::move(work), map = std::move(map), done = std::move(done),
             failed = std::move(failed)]() mutable {
        auto result = work();
        if (result) {
            post_([done = std::move(done), value = map(result.value())] {
                if (done) done(value);
            });
        } else {
            post_([failed = std::move(failed), error = toBackendError(result.error())] {
                if (failed) failed(error);
            });
        }
    });
}

server::Seconds BoardClient::now() const {
    if (clock_) return clock_();
    return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::optional<server::Error> BoardClient::renew() {
    auto answer = connection_->login(*lastLogin_);
    if (!answer) {
        // A refusal of the login itself is what the caller hears, not the 401 before it.
        return answer.error();
    }
    session_ = Session{answer->playerId, answer->sessionToken, answer->tokenExpiry};
    return std::nullopt;
}

template <class Call>
auto BoardClient::asPlayer(Call call) -> decltype(call(std::declval<const Session&>())) {
    if (!lastLogin_) return server::fail(ErrorCode::Unauthorized, "not logged in");
    if (!session_ || now() + kRenewBefore >= session_->expiry)
        if (auto e = renew()) return *e;
    auto result = call(*session_);
    if (!result && result.error().code == ErrorCode::Unauthorized) {
        // Expired early (clocks disagree) or the server's key changed: one fresh login.
        if (auto e = renew()) return *e;
        result = call(*session_);
    }
    return result;
}

void BoardClient::loginWithCustomId(const LoginWithCustomIdRequest& request, Success<LoginResult> done,
                                    Failure failed) {
    server::LoginRequest login{request.customId, request.createAccount, request.countryCode, ""};
    submit(
        [this, login] {
            auto answer = connection_->login(login);
            if (answer) {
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
                                         Success<UpdatePlayerStatisticsResult> done, Failure failed) {
    std::vector<server::StatisticUpdate> updates;
    for (const StatisticUpdate& s : request.statistics) {
        std::optional<std::int64_t> version;
        if (s.version) version = *s.version;
        updates.push_back(server::StatisticUpdate{s.statisticName, s.value, version});
    }
    submit(
        [this, updates] {
            return asPlayer([&](const Session& s) {
                return connection_->updateStatistics({s.token, s.playerId, updates});
            });
        },
        [](const server::UpdateStatisticsAnswer&) { return UpdatePlayerStatisticsResult{}; }, std::move(done),
        std::move(failed));
}

void BoardClient::updateDisplayName(const UpdateDisplayNameRequest& request,
                                    Success<UpdateDisplayNameResult> done, Failure failed) {
    submit(
        [this, name = request.displayName] {
            return asPlayer([&](const Session& s) {
                return connection_->updateDisplayName({s.token, s.playerId, name});
            });
        },
        [](const server::UpdateDisplayNameAnswer& a) { return UpdateDisplayNameResult{a.displayName}; },
        std::move(done), std::move(failed));
}

void BoardClient::getLeaderboard(const LeaderboardRequest& request, Success<LeaderboardResult> done,
                                 Failure failed) {
    submit(
        [this, request] {
            return asPlayer([&](const Session& s) {
                return connection_->leaderboard(
                    {s.token, request.statisticName, request.startPosition, request.maxResultsCount});
            });
        },
        [](const server::LeaderboardAnswer& a) { return toResult(a); }, std::move(done), std::move(failed));
}

void BoardClient::getLeaderboardAroundPlayer(const LeaderboardAroundPlayerRequest& request,
                                             Success<LeaderboardResult> done, Failure failed) {
    submit(
        [this, request] {
            return asPlayer([&](const Session& s) {
                return connection_->leaderboardAroundPlayer(
                    {s.token, request.statisticName, request.playerId, request.maxResultsCount});
            });
        },
        [](const server::LeaderboardAnswer& a) { return toResult(a); }, std::move(done), std::move(failed));
}

void BoardClient::getPlayerProfile(const PlayerProfileRequest& request, Success<PlayerProfileResult> done,
                                   Failure failed) {
    submit(
        [this, playerId = request.playerId, constraints = toConstraints(request.constraints)] {
            return asPlayer([&](const Session& s) {
                return connection_->playerProfile({s.token, playerId, constraints});
            });
        },
        [](const server::PlayerProfile& p) { return toResult(p); }, std::move(done), std::move(failed));
}

}  // namespace spin
