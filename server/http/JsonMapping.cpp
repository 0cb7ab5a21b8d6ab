/*
 * Converts between JSON text and the core's request and answer types, with no state kept between
 * calls. Request readers pass the body through object(), which checks nesting before parsing, and
 * then take members with field() or required(); the first fault ends the reading as a BadRequest
 * that names it. Answer readers work the other way round: they let the JSON library throw on a
 * missing or mistyped member and turn that into one general Internal error. Writers leave out
 * optional members that hold nothing, and the readers take their absence as empty or as a default.
 */
#include "server/http/JsonMapping.hpp"

#include <cstdio>
#include <ctime>

namespace spin::server::wire {

namespace {

Error badRequest(std::string message) { return fail(ErrorCode::BadRequest, std::move(message)); }
Error badAnswer() { return fail(ErrorCode::Internal, "the server's answer is malformed"); }

// Bodies of /v1 nest three deep at most; deeper ones are refused before the parser builds them.
constexpr int kMaxDepth = 16;

// Counts brackets in one pass without building anything, so its cost is the body's length however
// deep it nests. Brackets inside strings must not count, so the scan follows quotes and
// backslashes: in "a\"[" the escaped quote does not end the string and the bracket is text.
// Malformed JSON is left for the parser to refuse.
bool nestsTooDeep(std::string_view body) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : body) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The sixteenth open bracket still passes and the seventeenth ends the scan.
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The depth check has to stay ahead of the parse. With exceptions turned off, a syntax error
// yields a discarded value, so broken text and valid JSON of another kind, such as a list, get the
// same answer.
Result<Json> object(std::string_view body) {
    if (nestsTooDeep(body)) return badRequest("request body nests too deeply");
    Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return badRequest("request body must be a JSON object");
    return json;
}

// A field of the expected type, or its default when absent; an error when it has another type.
template <class T>
Result<T> field(const Json& json, const char* name, T fallback) {
    auto it = json.find(name);
    // An explicit null counts as absent here, so an optional member may be sent as null.
    if (it == json.end() || it->is_null()) return fallback;
    // The type is checked before get(), which would quietly cut 1.5 down to 1 for an integer.
    bool fits = false;
    if constexpr (std::is_same_v<T, bool>)
        fits = it->is_boolean();
    else if constexpr (std::is_same_v<T, std::string>)
        fits = it->is_string();
    else
        fits = it->is_number_integer();
    if (!fits) return badRequest(std::string("field \"") + name + "\" has the wrong type");
    return it->get<T>();
}

// A null is no value: taken as the type's zero, it would overwrite a stored score with 0.
template <class T>
Result<T> required(const Json& json, const char* name) {
    auto it = json.find(name);
    if (it == json.end() || it->is_null())
        return badRequest(std::string("field \"") + name + "\" is missing");
    // Presence is settled above, so the T{} fallback is never returned; the call only adds the
    // type check.
    return field<T>(json, name, T{});
}

// Ties an item's name to the flag it sets. Both directions of the "show" parameter walk this one
// table, so a new item needs a single entry here to be written and read alike.
struct ShowItem {
    const char* name;
    bool ProfileConstraints::*flag;
};
constexpr ShowItem kShowItems[] = {
    {"created", &ProfileConstraints::showCreated},     {"displayName", &ProfileConstraints::showDisplayName},
    {"lastLogin", &ProfileConstraints::showLastLogin}, {"avatarUrl", &ProfileConstraints::showAvatarUrl},
    {"locations", &ProfileConstraints::showLocations},
};

}  // namespace

// Uses gmtime_r because several threads may format at once, and plain gmtime shares one static
// buffer.
std::string formatTime(Seconds t) {
    std::time_t s = static_cast<std::time_t>(t.time_since_epoch().count());
    std::tm tm{};
    gmtime_r(&s, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// Reads the form that formatTime writes. All seven conversions must succeed and the seventh must
// be Z, so a time without a zone or with an offset such as +02:00 gives nullopt.
std::optional<Seconds> parseTime(std::string_view text) {
    std::tm tm{};
    char z = 0;
    std::string s(text);
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &z) != 7 ||
        z != 'Z') {
        return std::nullopt;
    }
    // std::tm counts years from 1900 and months from 0: 2024-05 becomes 124 and 4. timegm then
    // reads the fields as UTC, where mktime would apply the machine's own zone.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return Seconds(std::chrono::seconds(timegm(&tm)));
}

Json toJson(const LoginRequest& request) {
    Json json{{"customId", request.customId}, {"createAccount", request.createAccount}};
    if (!request.countryCode.empty()) json["countryCode"] = request.countryCode;
    return json;
}

// A missing createAccount means false, so an account is only asked for explicitly. The last member
// of the result is left empty; nothing in the body can set it.
Result<LoginRequest> loginRequest(std::string_view body) {
    auto json = object(body);
    if (!json) return json.error();
    auto customId = required<std::string>(json.value(), "customId");
    if (!customId) return customId.error();
    auto create = field<bool>(json.value(), "createAccount", false);
    if (!create) return create.error();
    auto country = field<std::string>(json.value(), "countryCode", "");
    if (!country) return country.error();
    return LoginRequest{customId.value(), create.value(), country.value(), ""};
}

Json toJson(const std::vector<StatisticUpdate>& statistics) {
    Json list = Json::array();
    for (const StatisticUpdate& s : statistics) {
        Json item{{"name", s.name}, {"value", s.value}};
        if (s.version) item["version"] = *s.version;
        list.push_back(std::move(item));
    }
    return Json{{"statistics", std::move(list)}};
}

// One bad item refuses the whole list, so a caller never gets part of it. An empty list and
// repeated names pass here and are for the caller to judge.
Result<std::vector<StatisticUpdate>> statisticUpdates(std::string_view body) {
    auto json = object(body);
    if (!json) return json.error();
    auto it = json->find("statistics");
    if (it == json->end() || !it->is_array()) return badRequest("field \"statistics\" must be a list");
    std::vector<StatisticUpdate> updates;
    for (const Json& item : *it) {
        if (!item.is_object()) return badRequest("each statistic must be an object");
        auto name = required<std::string>(item, "name");
        if (!name) return name.error();
        auto value = required<std::int64_t>(item, "value");
        if (!value) return value.error();
        StatisticUpdate update{name.value(), value.value(), std::nullopt};
        // Absent and null both leave the version unset, which stays distinct from any number, 0
        // included.
        if (item.contains("version") && !item["version"].is_null()) {
            auto version = field<std::int64_t>(item, "version", 0);
            if (!version) return version.error();
            update.version = version.value();
        }
        updates.push_back(std::move(update));
    }
    return updates;
}

Result<std::string> displayName(std::string_view body) {
    auto json = object(body);
    if (!json) return json.error();
    return required<std::string>(json.value(), "displayName");
}

Result<std::string> avatarUrl(std::string_view body) {
    auto json = object(body);
    if (!json) return json.error();
    return required<std::string>(json.value(), "avatarUrl");
}

// Joins the names in table order, with a comma only between items; no flags set gives an empty
// string.
std::string showParameter(const ProfileConstraints& constraints) {
    std::string show;
    for (const ShowItem& item : kShowItems) {
        if (!(constraints.*item.flag)) continue;
        if (!show.empty()) show += ',';
        show += item.name;
    }
    return show;
}

// Cuts one name off the front per round. "created,avatarUrl" sets two flags; naming an item twice
// changes nothing. An empty name between two commas is refused as unknown, while a single trailing
// comma leaves nothing to read and is accepted.
Result<ProfileConstraints> profileConstraints(std::string_view show) {
    ProfileConstraints constraints;
    while (!show.empty()) {
        std::size_t comma = show.find(',');
        std::string_view name = show.substr(0, comma);
        show = comma == std::string_view::npos ? std::string_view() : show.substr(comma + 1);
        bool known = false;
        for (const ShowItem& item : kShowItems) {
            if (name == item.name) {
                constraints.*item.flag = true;
                known = true;
            }
        }
        if (!known) return badRequest("unknown profile item in \"show\"");
    }
    return constraints;
}

Json toJson(const LoginAnswer& answer) {
    return Json{{"playerId", answer.playerId},
                {"sessionToken", answer.sessionToken},
                {"tokenExpiry", formatTime(answer.tokenExpiry)},
                {"newlyCreated", answer.newlyCreated}};
}

Json toJson(const LeaderboardAnswer& answer) {
    Json entries = Json::array();
    for (const LeaderboardEntry& e : answer.entries) {
        entries.push_back({{"position", e.position},
                           {"displayName", e.displayName},
                           {"playerId", e.playerId},
                           {"value", e.value}});
    }
    return Json{{"entries", std::move(entries)}, {"version", answer.version}};
}

// Writes only the items that are set, so a reader can tell an item that was not given from an
// empty one.
Json toJson(const PlayerProfile& profile) {
    Json json{{"playerId", profile.playerId}};
    if (profile.created) json["created"] = formatTime(*profile.created);
    if (profile.displayName) json["displayName"] = *profile.displayName;
    if (profile.lastLogin) json["lastLogin"] = formatTime(*profile.lastLogin);
    if (profile.avatarUrl) json["avatarUrl"] = *profile.avatarUrl;
    if (profile.locations) {
        Json list = Json::array();
        for (const Location& l : *profile.locations) list.push_back({{"countryCode", l.countryCode}});
        json["locations"] = std::move(list);
    }
    return json;
}

// The code is the enumerator's number, the same one that error() below rebuilds from a status.
Json toJson(const Error& error) {
    return Json{{"code", static_cast<int>(error.code)}, {"message", error.message}};
}

Result<LoginAnswer> loginAnswer(std::string_view body) {
    // A failed parse gives a discarded value, on which at() throws, so broken text ends in the
    // same catch as a missing member.
    Json json = Json::parse(body, nullptr, false);
    try {
        auto expiry = parseTime(json.at("tokenExpiry").get<std::string>());
        if (!expiry) return badAnswer();
        return LoginAnswer{json.at("playerId").get<std::string>(), json.at("sessionToken").get<std::string>(),
                           *expiry, json.value("newlyCreated", false)};
    } catch (const Json::exception&) {
        return badAnswer();
    }
}

Result<LeaderboardAnswer> leaderboardAnswer(std::string_view body) {
    Json json = Json::parse(body, nullptr, false);
    try {
        LeaderboardAnswer answer;
        for (const Json& e : json.at("entries")) {
            answer.entries.push_back(
                {e.at("position").get<std::int64_t>(), e.at("displayName").get<std::string>(),
                 e.at("playerId").get<std::string>(), e.at("value").get<std::int32_t>()});
        }
        // An answer without a version is taken to be of kStatisticVersion.
        answer.version = json.value("version", kStatisticVersion);
        return answer;
    } catch (const Json::exception&) {
        return badAnswer();
    }
}

Result<PlayerProfile> playerProfile(std::string_view body) {
    Json json = Json::parse(body, nullptr, false);
    try {
        PlayerProfile profile{json.at("playerId").get<std::string>()};
        // Gives nullopt for an absent time but throws for one that cannot be read, so a bad time
        // fails the whole profile instead of passing as not given.
        auto time = [&](const char* name) -> std::optional<Seconds> {
            if (!json.contains(name)) return std::nullopt;
            auto t = parseTime(json[name].get<std::string>());
            if (!t) throw Json::other_error::create(501, "bad time", &json);
            return t;
        };
        profile.created = time("created");
        profile.lastLogin = time("lastLogin");
        if (json.contains("displayName")) profile.displayName = json["displayName"].get<std::string>();
        if (json.contains("avatarUrl")) profile.avatarUrl = json["avatarUrl"].get<std::string>();
        if (json.contains("locations")) {
            // Set before the loop, so that an empty list stays present and is not mistaken for no
            // list.
            profile.locations.emplace();
            for (const Json& l : json["locations"])
                profile.locations->push_back({l.at("countryCode").get<std::string>()});
        }
        return profile;
    } catch (const Json::exception&) {
        return badAnswer();
    }
}

// The status alone decides the code; a code in the body is not read. A body that is no JSON
// object, such as a proxy's HTML page, leaves the message empty.
Error error(int status, std::string_view body, int retryAfterSeconds) {
    Error e{static_cast<ErrorCode>(status), "", retryAfterSeconds};
    Json json = Json::parse(body, nullptr, false);
    if (json.is_object() && json.contains("message") && json["message"].is_string())
        e.message = json["message"].get<std::string>();
    return e;
}

}  // namespace spin::server::wire
