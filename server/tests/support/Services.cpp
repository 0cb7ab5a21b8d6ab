/*
 * Finds or starts the PostgreSQL and Redis servers once per process and hands out separate names
 * on them. The constructor takes both URLs from the environment or else runs services.sh, and
 * leaves a reason when that fails. Tests then get their own database or key prefix from one shared
 * counter, and the destructor stops only what was started here.
 */
#include "Services.hpp"

#include <libpq-fe.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace spin::server::test {

namespace {

// An unset variable and an empty one look the same to the callers.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Runs a command, returns its standard output; sets `ok` from its exit status.
std::string capture(const std::string& command, bool& ok) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ok = false;
        return out;
    }
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    ok = pclose(pipe) == 0;
    return out;
}

// Takes the value from a "NAME=value" line: "A=xy\n" gives "xy". Without a closing newline the
// count becomes huge and substr stops at the end of the text.
std::string settingOf(const std::string& output, const std::string& name) {
    std::size_t at = output.find(name + "=");
    if (at == std::string::npos) return "";
    std::size_t end = output.find('\n', at);
    return output.substr(at + name.size() + 1, end - at - name.size() - 1);
}

std::string script() { return std::string(SPIN_SERVER_SOURCE_DIR) + "/tests/services.sh"; }

}  // namespace

Services& Services::instance() {
    // Built on first use and destroyed at process exit, which is when the started servers are
    // stopped.
    static Services services;
    return services;
}

Services::Services() {
    required_ = env("SPIN_SERVER_TESTS_NEED_SERVICES") == "1";
    postgresUrl_ = env("SPIN_TEST_POSTGRES_URL");
    redisUrl_ = env("SPIN_TEST_REDIS_URL");
    // Both URLs are needed. With folder_ left empty, the destructor does not touch servers it did
    // not start.
    if (!postgresUrl_.empty() && !redisUrl_.empty()) return;
    bool ok = false;
    // Error output is merged in, because its first line may become the reason shown for a skipped
    // test.
    std::string why = capture(script() + " check 2>&1", ok);
    if (!ok) {
        reason_ = why.empty() ? "services.sh check failed" : why.substr(0, why.find('\n'));
        return;
    }
    char tmpl[] = "/tmp/spinshot-server-tests-XXXXXX";
    if (!mkdtemp(tmpl)) {
        reason_ = "cannot make a temporary folder";
        return;
    }
    // Set before the start, so the destructor runs the stop command even after a start that failed
    // halfway.
    folder_ = tmpl;
    std::string out = capture(script() + " start " + folder_ + " 2>/dev/null", ok);
    postgresUrl_ = settingOf(out, "SPIN_TEST_POSTGRES_URL");
    redisUrl_ = settingOf(out, "SPIN_TEST_REDIS_URL");
    if (!ok || postgresUrl_.empty() || redisUrl_.empty()) reason_ = "services.sh could not start them";
}

Services::~Services() {
    if (folder_.empty()) return;
    bool ok = false;
    capture(script() + " stop " + folder_ + " 2>/dev/null", ok);
}

std::string Services::freshDatabase() {
    // The pid separates test processes and the counter separates calls within one, as in
    // "t4242_1".
    std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++counter_);
    PGconn* conn = PQconnectdb(postgresUrl_.c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        PGresult* r = PQexec(conn, ("CREATE DATABASE " + name).c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK) error = PQresultErrorMessage(r);
        PQclear(r);
    }
    // libpq needs this even for a connection that failed, so the error text is copied first and
    // thrown afterwards.
    PQfinish(conn);
    if (!error.empty()) throw std::runtime_error("cannot create a test database: " + error);
    // The URI names the database in its path: postgresql://…/DBNAME?…
    std::size_t query = postgresUrl_.find('?');
    std::size_t slash = postgresUrl_.rfind('/', query);
    return postgresUrl_.substr(0, slash + 1) + name +
           (query == std::string::npos ? "" : postgresUrl_.substr(query));
}

std::string Services::freshPrefix() {
    // The colon keeps one prefix from being the start of another: "t42_1:" does not match keys
    // under "t42_10:".
    return "t" + std::to_string(::getpid()) + "_" + std::to_string(++counter_) + ":";
}

}  // namespace spin::server::test
