// The server's JSON mapping on any bytes: every request body and "show" parameter it reads,
// and the answers a client reads back. A request that is accepted must come back unchanged
// through the client's side of the mapping (toJson, then parsed again), as the game's own
// requests travel.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/http/JsonMapping.hpp"

namespace wire = spin::server::wire;

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

void requests(std::string_view body) {
    if (auto login = wire::loginRequest(body)) {
        auto again = wire::loginRequest(wire::toJson(login.value()).dump());
        check(again && again->customId == login->customId && again->createAccount == login->createAccount &&
              again->countryCode == login->countryCode);
    }
    if (auto updates = wire::statisticUpdates(body)) {
        auto again = wire::statisticUpdates(wire::toJson(updates.value()).dump());
        check(again && again->size() == updates->size());
        for (size_t i = 0; again && i < again->size(); ++i) {
            const auto &a = again.value()[i], &b = updates.value()[i];
            check(a.name == b.name && a.value == b.value && a.version == b.version);
        }
    }
    (void)wire::displayName(body);
    (void)wire::avatarUrl(body);
    if (auto show = wire::profileConstraints(body)) {
        auto again = wire::profileConstraints(wire::showParameter(show.value()));
        check(again && again->showCreated == show->showCreated &&
              again->showDisplayName == show->showDisplayName &&
              again->showLastLogin == show->showLastLogin && again->showAvatarUrl == show->showAvatarUrl &&
              again->showLocations == show->showLocations);
    }
}

void answers(std::string_view body) {
    (void)wire::loginAnswer(body);
    (void)wire::leaderboardAnswer(body);
    (void)wire::playerProfile(body);
    (void)wire::error(400, body, 0);
    (void)wire::parseTime(body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    requests(body);
    answers(body);
    return 0;
}
