// Every error status of /v1, on every store: the status, a JSON {code, message} body, and for
// 429 the Retry-After header.
#include <functional>

#include "support/BoardTest.hpp"

namespace spin::server::test {
namespace {

// Two sessions made anew for each case: most cases act as me, and other is the player whose data
// me must not write.
struct Players {
    LoginAnswer me, other;
};

// One request and the status it must get. The name labels a failure in the test's output.
struct ErrorCase {
    const char* name;
    int status;
    std::function<Reply(TestServer&, const Players&)> call;
};

// Puts ready-made items into the list, so a case can pass none, several or a malformed one.
std::string statistics(const std::string& body) { return R"({"statistics":[)" + body + "]}"; }
// Takes 64 bits so that a case can send a score that does not fit in 32.
std::string score(std::int64_t v) { return R"({"name":"PlatformScore","value":)" + std::to_string(v) + "}"; }
std::string scorePath(const LoginAnswer& p) { return "/v1/players/" + p.playerId + "/statistics"; }
std::string namePath(const LoginAnswer& p) { return "/v1/players/" + p.playerId + "/display-name"; }

// Each case breaks one rule and keeps the rest of its request valid where it can, so that the
// status comes from the rule it names.
const ErrorCase kCases[] = {
    // 400: malformed or out-of-range input.
    {"login_body_not_json", 400,
     [](TestServer& s, const Players&) { return s.post("/v1/login", "{customId"); }},
    {"login_custom_id_missing", 400, [](TestServer& s, const Players&) { return s.post("/v1/login", "{}"); }},
    {"login_custom_id_not_text", 400,
     [](TestServer& s, const Players&) { return s.post("/v1/login", R"({"customId":123456})"); }},
    {"login_custom_id_too_short", 400,
     [](TestServer& s, const Players&) {
         // Five characters. Account creation is asked for, so a 404 for an unknown id cannot take
         // the place of the 400.
         return s.post("/v1/login", R"({"customId":"12345","createAccount":true})");
     }},
    {"login_custom_id_too_long", 400,
     [](TestServer& s, const Players&) {
         // 129 characters are too long for an id, yet the body stays far below the default size
         // limit, so the answer is 400 and not 413.
         return s.post("/v1/login",
                       R"({"customId":")" + std::string(129, 'x') + R"(","createAccount":true})");
     }},
    {"login_country_unknown", 400,
     [](TestServer& s, const Players&) {
         // Two capital letters, so the form is right, but QQ is assigned to no country.
         return s.post("/v1/login", R"({"customId":"device-1","createAccount":true,"countryCode":"QQ"})");
     }},
    {"score_negative", 400,
     [](TestServer& s, const Players& p) {
         // An integer, so it passes the JSON mapping and has to be refused by the range check
         // behind it.
         return s.post(scorePath(p.me), statistics(score(-1)), p.me.sessionToken);
     }},
    {"score_over_32_bits", 400,
     [](TestServer& s, const Players& p) {
         // 2147483648 is one more than the largest signed 32-bit number. The mapping reads 64
         // bits, so the value arrives whole and is not wrapped into a negative one.
         return s.post(scorePath(p.me), statistics(score(2147483648LL)), p.me.sessionToken);
     }},
    {"score_not_integer", 400,
     [](TestServer& s, const Players& p) {
         // A fraction has to be refused, not rounded or cut to 1.
         return s.post(scorePath(p.me), statistics(R"({"name":"PlatformScore","value":1.5})"),
                       p.me.sessionToken);
     }},
    {"score_null", 400,
     [](TestServer& s, const Players& p) {
         // Null counts as missing for a required member, so it cannot be stored as a score of 0.
         return s.post(scorePath(p.me), statistics(R"({"name":"PlatformScore","value":null})"),
                       p.me.sessionToken);
     }},
    {"score_text", 400,
     [](TestServer& s, const Players& p) {
         // Digits in quotes are text and are not converted.
         return s.post(scorePath(p.me), statistics(R"({"name":"PlatformScore","value":"4242"})"),
                       p.me.sessionToken);
     }},
    {"score_boolean", 400,
     [](TestServer& s, const Players& p) {
         return s.post(scorePath(p.me), statistics(R"({"name":"PlatformScore","value":true})"),
                       p.me.sessionToken);
     }},
    {"score_list_empty", 400,
     [](TestServer& s, const Players& p) {
         // The body is well formed and maps to an empty list, so the refusal comes after the
         // mapping.
         return s.post(scorePath(p.me), statistics(""), p.me.sessionToken);
     }},
    {"score_named_twice", 400,
     [](TestServer& s, const Players& p) {
         // The mapping hands on both entries, and the request is refused instead of one of the two
         // scores being picked.
         return s.post(scorePath(p.me), statistics(score(1) + "," + score(2)), p.me.sessionToken);
     }},
    {"name_empty_after_trim", 400,
     [](TestServer& s, const Players& p) {
         // The text is present and not empty as sent; only trimming leaves nothing.
         return s.put(namePath(p.me), R"({"displayName":"   "})", p.me.sessionToken);
     }},
    {"name_with_bidi_override", 400,
     [](TestServer& s, const Players& p) {
         // An ordinary literal, not a raw one, so that the compiler puts the character U+202E
         // itself into the body. It reverses the direction of the text after it and could make a
         // name display as another.
         return s.put(namePath(p.me), "{\"displayName\":\"Ana\u202E\"}", p.me.sessionToken);
     }},
    {"top_max_zero", 400,
     [](TestServer& s, const Players& p) {
         return s.get("/v1/leaderboards/PlatformScore?max=0", p.me.sessionToken);
     }},
    {"top_max_over_100", 400,
     [](TestServer& s, const Players& p) {
         return s.get("/v1/leaderboards/PlatformScore?max=101", p.me.sessionToken);
     }},
    {"top_start_negative", 400,
     [](TestServer& s, const Players& p) {
         // max is valid here, so only the negative start can be at fault.
         return s.get("/v1/leaderboards/PlatformScore?start=-1&max=5", p.me.sessionToken);
     }},
    {"top_max_not_a_number", 400,
     [](TestServer& s, const Players& p) {
         return s.get("/v1/leaderboards/PlatformScore?max=ten", p.me.sessionToken);
     }},
    {"around_max_over_limit", 400,
     [](TestServer& s, const Players& p) {
         // Neighbours of a player have a limit of their own, and 11 is already over it.
         return s.get("/v1/leaderboards/PlatformScore/around/" + p.me.playerId + "?max=11",
                      p.me.sessionToken);
     }},
    {"profile_id_malformed", 400,
     [](TestServer& s, const Players& p) { return s.get("/v1/players/nobody/profile", p.me.sessionToken); }},
    {"profile_unknown_item", 400,
     [](TestServer& s, const Players& p) {
         // "statistics" is none of the names in the mapping's table of profile items.
         return s.get("/v1/players/" + p.me.playerId + "/profile?show=statistics", p.me.sessionToken);
     }},
    {"avatar_not_https", 400,
     [](TestServer& s, const Players& p) {
         return s.put("/v1/players/" + p.me.playerId + "/avatar-url",
                      R"({"avatarUrl":"http://a.example/x.png"})", p.me.sessionToken);
     }},
    // 401: no, tampered or expired session.
    {"score_without_token", 401,
     [](TestServer& s, const Players& p) { return s.post(scorePath(p.me), statistics(score(1))); }},
    {"read_without_token", 401,
     [](TestServer& s, const Players&) { return s.get("/v1/leaderboards/PlatformScore?max=5"); }},
    {"score_with_tampered_token", 401,
     [](TestServer& s, const Players& p) {
         // Works on a copy and changes only the last character. Swapping A for B, and anything
         // else for A, makes sure that the token really differs.
         std::string token = p.me.sessionToken;
         token.back() = token.back() == 'A' ? 'B' : 'A';
         return s.post(scorePath(p.me), statistics(score(1)), token);
     }},
    {"score_with_expired_token", 401,
     [](TestServer& s, const Players& p) {
         // Two hours go past the lifetime of a token on the test server. The token itself is
         // intact, so only its age can cause the 401.
         s.advanceClock(std::chrono::hours(2));
         return s.post(scorePath(p.me), statistics(score(1)), p.me.sessionToken);
     }},
    // 403: a valid token writing for someone else.
    {"score_of_another_player", 403,
     [](TestServer& s, const Players& p) {
         // The token is genuine and the score valid; only the player in the path is not the
         // token's, which makes this a 403 and not a 401.
         return s.post(scorePath(p.other), statistics(score(9)), p.me.sessionToken);
     }},
    {"name_of_another_player", 403,
     [](TestServer& s, const Players& p) {
         return s.put(namePath(p.other), R"({"displayName":"Mallory"})", p.me.sessionToken);
     }},
    // 404: no such account, player, statistic or route.
    {"login_unknown_without_create", 404,
     [](TestServer& s, const Players&) {
         // The id has a valid form, so the answer is that no such account exists, and none is
         // made.
         return s.post("/v1/login", R"({"customId":"never-seen","createAccount":false})");
     }},
    {"profile_of_unknown_player", 404,
     [](TestServer& s, const Players& p) {
         // Sixteen hexadecimal digits have the form of a player id, so this is 404, while the
         // malformed "nobody" above is 400.
         return s.get("/v1/players/0123456789ABCDEF/profile", p.me.sessionToken);
     }},
    {"around_unknown_player", 404,
     [](TestServer& s, const Players& p) {
         return s.get("/v1/leaderboards/PlatformScore/around/0123456789ABCDEF", p.me.sessionToken);
     }},
    {"board_of_unknown_statistic", 404,
     [](TestServer& s, const Players& p) {
         return s.get("/v1/leaderboards/Coins?max=5", p.me.sessionToken);
     }},
    {"score_of_unknown_statistic", 404,
     [](TestServer& s, const Players& p) {
         return s.post(scorePath(p.me), statistics(R"({"name":"Coins","value":1})"), p.me.sessionToken);
     }},
    {"unknown_route", 404, [](TestServer& s, const Players&) { return s.get("/v1/achievements"); }},
    {"unversioned_route", 404, [](TestServer& s, const Players&) { return s.post("/login", "{}"); }},
    // 409: a write against a board version that is not the current one.
    {"score_for_old_version", 409,
     [](TestServer& s, const Players& p) {
         // The optional version pins the write to one version of the board; 1 is not the current
         // one here, so the score must not be counted.
         return s.post(scorePath(p.me), statistics(R"({"name":"PlatformScore","value":5,"version":1})"),
                       p.me.sessionToken);
     }},
    // 413: a body over the limit.
    {"body_too_large", 413,
     [](TestServer& s, const Players&) {
         // 5000 characters exceed the default body limit of 4096 bytes. The id is too long as
         // well, so 413 also shows that the size is checked first.
         return s.post("/v1/login", R"({"customId":")" + std::string(5000, 'x') + R"("})");
     }},
};

class ApiErrors : public BoardTest {};

// Runs the whole table against one store at a time, checking the HTTP status and then the body,
// whose code must repeat the status.
TEST_P(ApiErrors, AnswerEveryFaultWithItsStatusAndAJsonBody) {
    for (const ErrorCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // New logins for every case, because the one with the expired token moves the clock and
        // would leave later cases with a stale session.
        Players players{server().login("device-me-0001"), server().login("device-other-02")};
        Reply r = c.call(server(), players);
        EXPECT_EQ(r.status, c.status) << r.body;
        auto json = r.json();
        // An ASSERT, since value() below throws on anything but an object. It ends the test for
        // this store, whereas the EXPECT checks let the remaining cases run.
        ASSERT_TRUE(json.is_object()) << r.body;
        EXPECT_EQ(json.value("code", 0), c.status);
        EXPECT_FALSE(json.value("message", std::string()).empty());
    }
}

SPIN_ON_EVERY_STORE(ApiErrors);

// 429 from both limits, each with a Retry-After of whole seconds.
class ApiRateLimits : public BoardTest {
protected:
    // The rate comes first and the burst second. At 0.5 per second a player regains one request
    // every two seconds, slow enough for the burst to run out in a quick loop; the address gets a
    // wider burst so that the player's limit is met first.
    TestServerOptions options() const override {
        TestServerOptions o;
        o.perAddress = {1, 30};  // a burst of 30 per address
        o.perPlayer = {0.5, 3};  // a burst of 3 per player
        return o;
    }
};

TEST_P(ApiRateLimits, AnswerTooManyRequestsWithRetryAfter) {
    LoginAnswer me = server().login("device-limited-1");
    std::string path = "/v1/players/" + me.playerId + "/profile?show=displayName";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(server().get(path, me.sessionToken).status, 200);
    // The fourth read finds the player's burst of 3 spent. With the login, the address has made
    // only 5 of its 30 requests, so this 429 is the player's limit.
    Reply limited = server().get(path, me.sessionToken);
    EXPECT_EQ(limited.status, 429) << limited.body;
    // A missing header is read as 0, which fails the check instead of making stoi throw.
    EXPECT_GE(std::stoi(limited.retryAfter.empty() ? "0" : limited.retryAfter), 1);
    EXPECT_EQ(limited.json().value("code", 0), 429);

    // The address's own burst runs out too, whoever asks.
    int status = 0;
    // These logins carry no session, so no player is charged. Each gets a 400 until the address
    // has used up its burst; 40 rounds exceed what is left of the 30, with room for a few requests
    // regained meanwhile.
    for (int i = 0; i < 40 && status != 429; ++i) status = server().post("/v1/login", "{}").status;
    EXPECT_EQ(status, 429);
    // Sent while the address is out of requests, so a 200 shows that this route is not charged.
    Reply health = server().get("/v1/health");
    EXPECT_EQ(health.status, 200) << "the health check is never limited";
}

SPIN_ON_EVERY_STORE(ApiRateLimits);

}  // namespace
}  // namespace spin::server::test
