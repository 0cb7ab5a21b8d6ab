/*
 * Checks that a token issued by Tokens names its player until its expiry, and that changed, cut,
 * foreign or expired tokens are refused as Unauthorized. Times are passed in as arguments, so
 * nothing depends on the real clock. The refusals are a table: each row makes a bad token from one
 * good token and says at which time to verify it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "server/core/Tokens.hpp"

namespace spin::server {
namespace {

// Fills the whole key with one byte, so equal arguments give equal keys and key(1) differs from
// key(2).
Key key(std::uint8_t fill) {
    Key k;
    k.fill(fill);
    return k;
}

// A fixed moment for issuing; the other times are offsets from it.
const Seconds kNow{std::chrono::seconds(1'800'000'000)};

// Splits the token at its dots, swaps one part and joins it again: field 1 of "a.b.c" set to "X"
// gives "a.X.c". The other parts, the signature among them, stay as they were, so the result is a
// forgery. `field` must be the index of an existing part.
std::string replaceField(const std::string& token, int field, const std::string& value) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = token.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(token.substr(start, dot - start));
    // The last part has no dot after it, so the loop leaves it over.
    parts.push_back(token.substr(start));
    parts[static_cast<std::size_t>(field)] = value;
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "." : "") + parts[i];
    return out;
}

// `alter` receives the good token and may ignore it, as the rows with a foreign, empty or garbage
// token do. `name` labels a failure.
struct TokenCase {
    const char* name;
    std::function<std::string(const std::string& good)> alter;
    Seconds checkedAt;
};

TEST(Tokens, OwnTokenNamesItsPlayerUntilItExpires) {
    Tokens tokens(key(1), std::chrono::hours(24));
    IssuedToken issued = tokens.issue("0123456789ABCDEF", kNow);
    EXPECT_EQ(issued.expiry, kNow + std::chrono::hours(24));
    // One hour before the end of the 24-hour lifetime.
    auto player = tokens.verify(issued.token, kNow + std::chrono::hours(23));
    ASSERT_TRUE(player) << player.error().message;
    EXPECT_EQ(player.value(), "0123456789ABCDEF");
    // Another process with the same key accepts it.
    EXPECT_TRUE(Tokens(key(1), std::chrono::hours(1)).verify(issued.token, kNow));
}

TEST(Tokens, RefuseEveryAlteredOrStaleToken) {
    Tokens tokens(key(1), std::chrono::hours(24));
    std::string good = tokens.issue("0123456789ABCDEF", kNow).token;
    std::string otherKeys = Tokens(key(2), std::chrono::hours(24)).issue("0123456789ABCDEF", kNow).token;
    // The "expired" row leaves the token unchanged and checks it exactly at its expiry, so the
    // expiry moment itself is already too late. "flipped_mac" writes 'x' as the last character, or
    // 'y' where it was 'x', so the text is sure to change.
    const TokenCase cases[] = {
        {"expired", [](const std::string& t) { return t; }, kNow + std::chrono::hours(24)},
        {"other_player", [](const std::string& t) { return replaceField(t, 1, "FEDCBA9876543210"); }, kNow},
        {"later_expiry", [](const std::string& t) { return replaceField(t, 2, "9999999999"); }, kNow},
        {"other_version", [](const std::string& t) { return replaceField(t, 0, "v2"); }, kNow},
        {"flipped_mac",
         [](const std::string& t) { return t.substr(0, t.size() - 1) + (t.back() == 'x' ? 'y' : 'x'); },
         kNow},
        {"mac_cut", [](const std::string& t) { return t.substr(0, t.size() - 4); }, kNow},
        {"no_mac", [](const std::string& t) { return t.substr(0, t.rfind('.')); }, kNow},
        {"signed_with_another_key", [&](const std::string&) { return otherKeys; }, kNow},
        {"empty", [](const std::string&) { return std::string(); }, kNow},
        {"garbage", [](const std::string&) { return std::string("...."); }, kNow},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = tokens.verify(c.alter(good), c.checkedAt);
        // ASSERT ends the test here if a token is accepted, so error() is read only when there is
        // one.
        ASSERT_FALSE(player) << "accepted for " << player.value();
        EXPECT_EQ(player.error().code, ErrorCode::Unauthorized);
    }
}

}  // namespace
}  // namespace spin::server
