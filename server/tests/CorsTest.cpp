// A page in a browser calls the service only from an origin the server was told to allow:
// its preflights are answered and its answers, errors too, carry the fields that let the page
// read them. Any other origin gets none of that.
#include <gtest/gtest.h>

#include "support/TestServer.hpp"

namespace spin::server::test {
namespace {

// An origin is scheme, host and port together, so the look-alike case below differs from this one
// in the port alone: 8001 instead of 8000.
constexpr const char* kGame = "http://127.0.0.1:8000";

class Cors : public testing::Test {
protected:
    Cors() : board_(Backend::Sqlite), server_(board_, options()) {}
    static TestServerOptions options() {
        TestServerOptions o;
        o.allowedOrigins = {kGame, "https://game.example"};
        return o;
    }
    // The browser names the coming call's method and header fields before it sends the call
    // itself, so a preflight carries no token and no body.
    static httplib::Headers preflightFrom(const std::string& origin, const std::string& method) {
        return {{"Origin", origin},
                {"Access-Control-Request-Method", method},
                {"Access-Control-Request-Headers", "authorization,content-type"}};
    }

    // The board is declared before the server because members are built in this order and
    // destroyed in reverse: the server opens its store from the board, and has stopped before the
    // board removes its folder.
    TestBoard board_;
    TestServer server_;
};

TEST_F(Cors, PreflightsAreAnsweredForAllowedOriginsOnly) {
    struct Case {
        const char* what;
        std::string path, origin, method;
        int status;
        // Kept apart from the status: the unknown route answers 404 and still names the origin, so
        // the page can read that error, while a 403 names none.
        bool allowed;  // the page may read the answer
    } cases[] = {
        {"the game's page, a login", "/v1/login", kGame, "POST", 204, true},
        {"another allowed page, a leaderboard", "/v1/leaderboards/PlatformScore", "https://game.example",
         "GET", 204, true},
        {"an origin nobody allowed", "/v1/login", "https://elsewhere.example", "POST", 403, false},
        {"an allowed origin but a look-alike", "/v1/login", "http://127.0.0.1:8001", "POST", 403, false},
        {"no such route", "/v1/nothing", kGame, "GET", 404, true},
    };
    for (const Case& c : cases) {
        Reply r = server_.options(c.path, preflightFrom(c.origin, c.method));
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_EQ(r.field("Access-Control-Allow-Origin"), c.allowed ? c.origin : "") << c.what;
        // The remaining fields are checked on answered preflights alone; the 403 and 404 rows end
        // here.
        if (c.status != 204) continue;
        // A search, not an equality, since the field may list other methods besides the one asked
        // for.
        EXPECT_NE(r.field("Access-Control-Allow-Methods").find(c.method), std::string::npos) << c.what;
        EXPECT_NE(r.field("Access-Control-Allow-Headers").find("Authorization"), std::string::npos) << c.what;
        EXPECT_FALSE(r.field("Access-Control-Max-Age").empty()) << c.what;
    }
}

TEST_F(Cors, AnswersToAnAllowedOriginCarryItsFieldsErrorsIncluded) {
    const std::string login = R"({"customId":"device-cors-1234","createAccount":true})";
    Reply allowed = server_.post("/v1/login", login, "", {{"Origin", kGame}});
    ASSERT_EQ(allowed.status, 200) << allowed.body;
    EXPECT_EQ(allowed.field("Access-Control-Allow-Origin"), kGame);
    // The answer depends on who asks, so a shared cache must not hand one origin's copy to
    // another.
    EXPECT_EQ(allowed.field("Vary"), "Origin");
    // The client reads Retry-After to wait out a rate limit.
    EXPECT_EQ(allowed.field("Access-Control-Expose-Headers"), "Retry-After");

    // The empty token sends no Authorization field, which gives the 401. The origin field must be
    // there all the same, or the browser would hide the status from the page.
    Reply refused = server_.get("/v1/leaderboards/PlatformScore?start=0&max=10", "", {{"Origin", kGame}});
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.field("Access-Control-Allow-Origin"), kGame);

    // Two callers get no origin field: a page from an origin that is not allowed, and a client
    // that sends no Origin at all, as programs other than browsers do.
    for (const httplib::Headers& other :
         {httplib::Headers{{"Origin", "https://elsewhere.example"}}, httplib::Headers{}}) {
        Reply r = server_.post("/v1/login", login, "", other);
        EXPECT_EQ(r.status, 200)
            << "a call from elsewhere is served; only a browser keeps its page from reading it";
        EXPECT_EQ(r.field("Access-Control-Allow-Origin"), "");
    }
}

}  // namespace
}  // namespace spin::server::test
