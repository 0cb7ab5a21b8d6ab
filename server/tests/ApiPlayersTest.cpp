// Accounts, sessions, names and profiles on every store.
#include "support/BoardTest.hpp"

namespace spin::server::test {
namespace {

class ApiPlayers : public BoardTest {
protected:
    // The test client connects from loopback. Trusting that peer makes the server believe the
    // forwarded address, so one machine can play clients from several networks.
    TestServerOptions options() const override {
        TestServerOptions o;
        o.trustedProxies = {"127.0.0.1"};  // lets a test stand in for clients elsewhere
        return o;
    }
    static httplib::Headers from(const std::string& address) { return {{"X-Forwarded-For", address}}; }
};

TEST_P(ApiPlayers, LoginCreatesOnceAndFindsTheSameAccountLater) {
    // Comes before the creating login on purpose: the later newlyCreated shows that this refused
    // attempt left no account behind.
    Reply refused = server().post("/v1/login", R"({"customId":"device-new-1","createAccount":false})");
    EXPECT_EQ(refused.status, 404);

    LoginAnswer first = server().login("device-new-1");
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_TRUE(isPlayerId(first.playerId)) << first.playerId;
    // The test clock starts at 1735689600 and a session lasts 3600 seconds, so the expiry is exact
    // and needs no tolerance.
    EXPECT_EQ(first.tokenExpiry, Seconds(std::chrono::seconds(1735689600 + 3600)));

    // The same request that was refused above now succeeds, because createAccount matters only
    // while the account doesn't exist.
    Reply again = server().post("/v1/login", R"({"customId":"device-new-1","createAccount":false})");
    ASSERT_EQ(again.status, 200) << again.body;
    auto answer = wire::loginAnswer(again.body);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->playerId, first.playerId);
    EXPECT_FALSE(answer->newlyCreated);

    LoginAnswer other = server().login("device-new-2");
    EXPECT_NE(other.playerId, first.playerId);
    // An id that differs only in upper and lower case belongs to another account, so ids must not
    // be folded before they are looked up.
    EXPECT_EQ(server().login("Device-New-1").playerId == first.playerId, false) << "custom ids are exact";
}

TEST_P(ApiPlayers, ProfileShowsOnlyTheItemsAskedFor) {
    LoginAnswer me = server().login("device-profile", "JP");
    server().setName(me, "Aiko");
    // Without this step both logins would carry the same time, and a profile that mixed up created
    // and lastLogin would still pass.
    server().advanceClock(std::chrono::minutes(5));
    // The second login moves lastLogin by 300 seconds and names no country, yet JP must still be
    // there below. The token from the first login stays in use.
    server().login("device-profile");
    Reply avatar = server().put("/v1/players/" + me.playerId + "/avatar-url",
                                R"({"avatarUrl":"https://img.example/aiko.png"})", me.sessionToken);
    EXPECT_EQ(avatar.status, 200) << avatar.body;

    PlayerProfile all =
        server().profile(me, me.playerId, "created,displayName,lastLogin,avatarUrl,locations");
    EXPECT_EQ(all.playerId, me.playerId);
    EXPECT_EQ(all.created, Seconds(std::chrono::seconds(1735689600)));
    EXPECT_EQ(all.lastLogin, Seconds(std::chrono::seconds(1735689600 + 300)));
    EXPECT_EQ(all.displayName, "Aiko");
    EXPECT_EQ(all.avatarUrl, "https://img.example/aiko.png");
    ASSERT_TRUE(all.locations);
    ASSERT_EQ(all.locations->size(), 1u);
    EXPECT_EQ((*all.locations)[0].countryCode, "JP");

    PlayerProfile some = server().profile(me, me.playerId, "displayName");
    EXPECT_EQ(some.displayName, "Aiko");
    // Items not asked for must be absent, not present with an empty value; the optionals are
    // tested for holding anything at all.
    EXPECT_FALSE(some.created || some.lastLogin || some.avatarUrl || some.locations);
    PlayerProfile none = server().profile(me, me.playerId, "");
    EXPECT_FALSE(none.displayName || none.locations);
}

TEST_P(ApiPlayers, AnyPlayerReadsAnotherButWritesOnlyItself) {
    LoginAnswer me = server().login("device-reader"), other = server().login("device-written");
    server().setName(other, "Other");
    EXPECT_EQ(server().profile(me, other.playerId, "displayName").displayName, "Other");
    Reply r = server().put("/v1/players/" + other.playerId + "/display-name", R"({"displayName":"Mine"})",
                           me.sessionToken);
    EXPECT_EQ(r.status, 403);
    // A 403 alone doesn't show that nothing was written, so the name is read again.
    EXPECT_EQ(server().profile(me, other.playerId, "displayName").displayName, "Other");
}

TEST_P(ApiPlayers, StoredNameIsTheNormalisedOne) {
    LoginAnswer me = server().login("device-named");
    // In a raw string the escape stays as typed, so the server gets it as a JSON escape, decodes
    // it and joins e and the two dots into one letter. The blanks at both ends go as well.
    Reply r = server().put("/v1/players/" + me.playerId + "/display-name",
                           R"({"displayName":"  Zoe\u0308  "})", me.sessionToken);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json().value("displayName", ""), "Zo\u00EB");
    server().setScore(me, 3);
    auto entries = server().top(me, 0, 1);
    ASSERT_EQ(entries.size(), 1u);
    // The board must show the same stored form that the write answered with, not the text as sent.
    EXPECT_EQ(entries[0].displayName, "Zo\u00EB");
}

struct LocationCase {
    const char* name;
    std::string chosen;    // the login's own country
    std::string address;   // where the request came from
    std::string expected;  // the profile's country, "" for no location
    // Rows that need a lookup are left out where no database is installed; the others hold on any
    // machine.
    bool needsGeoIp;
};

TEST_P(ApiPlayers, LocationIsTheChosenCountryElseTheAddressesElseNone) {
    const LocationCase cases[] = {
        {"chosen", "BR", "127.0.0.1", "BR", false},
        {"chosen_lower_case", "it", "127.0.0.1", "IT", false},
        {"chosen_beats_address", "BR", "8.8.8.8", "BR", false},
        {"public_address", "", "8.8.8.8", "US", true},
        {"public_v6_address", "", "2001:4860:4860::8888", "US", true},
        {"loopback", "", "127.0.0.1", "", false},
        {"private_address", "", "192.168.1.20", "", false},
        {"carrier_nat", "", "100.64.0.1", "", false},
    };
    bool geo = GeoCountry().available();
    int n = 0;
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Skips this row only; GTEST_SKIP would end the test and lose the rows after it.
        if (c.needsGeoIp && !geo) continue;
        // A new account for each row that runs, because an account keeps its known country and
        // would carry it into the next row.
        LoginAnswer me = server().login("device-where-" + std::to_string(n++), c.chosen, from(c.address));
        auto profile = server().profile(me, me.playerId, "locations");
        // The optional is set because locations were asked for; an unknown country is an empty
        // list inside it.
        ASSERT_TRUE(profile.locations);
        std::string country = profile.locations->empty() ? "" : (*profile.locations)[0].countryCode;
        EXPECT_EQ(country, c.expected);
    }
}

TEST_P(ApiPlayers, LaterLoginWithoutCountryKeepsTheKnownOne) {
    LoginAnswer me = server().login("device-moves", "SE");
    // Loopback yields no country either, so this login brings nothing new and must not wipe SE.
    server().login("device-moves");
    auto profile = server().profile(me, me.playerId, "locations");
    ASSERT_TRUE(profile.locations && profile.locations->size() == 1);
    EXPECT_EQ((*profile.locations)[0].countryCode, "SE");
    // A country named at a later login replaces the one known before.
    server().login("device-moves", "NO");
    profile = server().profile(me, me.playerId, "locations");
    EXPECT_EQ((*profile.locations)[0].countryCode, "NO");
}

TEST_P(ApiPlayers, ForwardedAddressOfAnUntrustedPeerIsIgnored) {
    TestServerOptions o;  // no trusted proxy
    // A second server on the same board, with the default options, so the loopback peer is no
    // longer trusted and its header has to be ignored.
    TestServer plain(*board_, o);
    // Without a database the list would be empty in any case and the test would prove nothing, so
    // it is skipped.
    if (!GeoCountry().available()) GTEST_SKIP() << "no GeoIP database installed";
    LoginAnswer me = plain.login("device-spoofer", "", from("8.8.8.8"));
    auto profile = plain.profile(me, me.playerId, "locations");
    ASSERT_TRUE(profile.locations);
    EXPECT_TRUE(profile.locations->empty());
}

TEST_P(ApiPlayers, HealthSaysTheStoreIsReachable) {
    Reply r = server().get("/v1/health");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json().value("status", ""), "ok");
}

SPIN_ON_EVERY_STORE(ApiPlayers);

}  // namespace
}  // namespace spin::server::test
