// spinshot-server: the leaderboard service over HTTP. See docs/server.md.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdio>
#include <thread>

#include "server/core/GeoCountry.hpp"
#include "server/core/RedisRateLimiter.hpp"
#include "server/core/ServerKeys.hpp"
#include "server/core/Service.hpp"
#include "server/core/StoreFactory.hpp"
#include "server/http/HttpFront.hpp"

namespace {

using namespace spin::server;

// Splits at the last colon, since an IPv6 address has colons of its own: "[::1]:8080" gives host
// "::1" and port 8080, the brackets dropped. Without a colon or with nothing before it the result
// is false. The host may already be changed when the port turns out bad, so use neither value
// after false.
bool splitListen(const std::string& listen, std::string& host, int& port) {
    std::size_t colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    try {
        std::size_t used = 0;
        port = std::stoi(listen.substr(colon + 1), &used);
        // stoi stops at the first character that is no digit, so "8080x" would pass as 8080;
        // comparing the count it used with the text's length refuses it. Text without a number, or
        // one too large for an int, throws and is refused below.
        return used == listen.size() - colon - 1 && port >= 0 && port <= 65535;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"spinshot-server: accounts, scores, leaderboards and profiles for Spinshot over HTTP (/v1)"};
    app.set_version_flag("--version", std::string("spinshot-server ") + SPIN_VERSION);
    std::string listen = "127.0.0.1:8080";
    StoreSettings storeSettings;
    std::string keyFile;
    double tokenHours = 24;
    HttpOptions httpOptions;
    ServiceOptions serviceOptions;
    // Starts from the defaults in the option structs, so the help text shows the values in force.
    // The numbers are copied back after parsing; a limit changed only in these variables has no
    // effect until then.
    double perAddress = httpOptions.perAddress.perSecond, perPlayer = serviceOptions.perPlayer.perSecond;
    double burstPerAddress = httpOptions.perAddress.burst, burstPerPlayer = serviceOptions.perPlayer.burst;
    // These repeat the defaults of HttpOptions in seconds and overwrite them later, so change both
    // together. The write timeout has no option and keeps the struct's value.
    double idleSeconds = 5, headerSeconds = 10, bodySeconds = 10;
    std::string geoV4 = kGeoIpV4Database, geoV6 = kGeoIpV6Database;

    app.add_option("--listen", listen, "address and port to serve on, ADDR:PORT ([::1]:PORT for IPv6)")
        ->capture_default_str();
    app.add_option("--store", storeSettings.store, "sqlite:PATH, or a PostgreSQL URI postgresql://…")
        ->required();
    app.add_option(
        "--redis", storeSettings.redis,
        "Redis rank index beside PostgreSQL: redis://[:PASSWORD@]HOST:PORT[/DB] or unix:///PATH.sock");
    app.add_option("--redis-prefix", storeSettings.redisKeyPrefix, "prefix of this board's Redis keys")
        ->capture_default_str();
    app.add_option(
        "--key-file", keyFile,
        "the server's secret key, made on first start (default: PATH.key beside a SQLite store, "
        "else spinshot-server.key in the working folder); every process of one board needs the same");
    app.add_option("--connections", storeSettings.connections, "store connections per process")
        ->capture_default_str()
        ->check(CLI::Range(1, 256));
    app.add_option("--token-hours", tokenHours, "lifetime of a session token")
        ->capture_default_str()
        ->check(CLI::Range(0.01, 24.0 * 365));
    app.add_option("--rate-per-address", perAddress, "requests per second per client address, 0 for no limit")
        ->capture_default_str();
    app.add_option("--burst-per-address", burstPerAddress, "requests a client address may make at once")
        ->capture_default_str();
    app.add_option("--rate-per-player", perPlayer, "requests per second per player, 0 for no limit")
        ->capture_default_str();
    app.add_option("--burst-per-player", burstPerPlayer, "requests a player may make at once")
        ->capture_default_str();
    app.add_option("--trusted-proxy", httpOptions.trustedProxies,
                   "address of a load balancer whose X-Forwarded-For is believed (repeatable)");
    app.add_option("--allow-origin", httpOptions.allowedOrigins,
                   "origin of a page whose scripts may call the service, as a browser sends it "
                   "(https://game.example); repeatable")
        ->type_name("ORIGIN");
    app.add_option("--threads", httpOptions.threads, "request threads (default: four per core, at least 16)");
    app.add_option("--io-threads", httpOptions.ioThreads,
                   "threads that carry the connections (default: one per two cores, 1 to 4)");
    // Written straight into the options, unlike the rates and timeouts, which pass through doubles
    // of their own.
    app.add_option("--max-body", httpOptions.maxBodyBytes,
                   "largest request body in bytes, as sent and inflated")
        ->capture_default_str();
    app.add_option("--max-header", httpOptions.maxHeaderBytes,
                   "largest request line and header fields in bytes")
        ->capture_default_str();
    app.add_option("--max-connections", httpOptions.maxConnections, "open connections at most")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--max-connections-per-address", httpOptions.maxConnectionsPerAddress,
                   "open connections per client address (IPv6: per /64) at most; trusted proxies are free")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--idle-timeout", idleSeconds, "seconds a keep-alive connection may wait between requests")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--header-timeout", headerSeconds,
                   "seconds from a request's first byte to its last header")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--body-timeout", bodySeconds, "seconds for a request's body")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--geoip", geoV4, "GeoIP country database for IPv4")->capture_default_str();
    app.add_option("--geoip6", geoV6, "GeoIP country database for IPv6")->capture_default_str();
    // Returns from main on a bad option, and also after --help or --version, so nothing below has
    // been opened or created by then.
    CLI11_PARSE(app, argc, argv);

    std::string host;
    int port = 0;
    // Checked before anything is opened. A malformed address exits with 2, while failures of the
    // store, the key or the socket exit with 1.
    if (!splitListen(listen, host, port)) {
        std::fprintf(stderr, "--listen: expected ADDR:PORT, got \"%s\"\n", listen.c_str());
        return 2;
    }
    // SIGTERM and SIGINT are taken by one thread that asks the front to stop; the others
    // never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Must come before any thread is started, because new threads inherit this mask; a thread
    // without it could take the signal and end the process at once. A signal that arrives during
    // the start stays pending until sigwait below collects it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection that the peer has closed would otherwise kill the whole process; now
    // the write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);
    // Every connection is a descriptor: take all that the system grants.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        // A process may raise its soft limit up to the hard one without privileges. If that fails,
        // the server runs on with the old limit.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Tests of a crash turn a fault point on; nobody else has a reason to.
    if (const char* fault = std::getenv("SPINSHOT_FAULT_POINT")) storeSettings.faultPoint = fault;
    // Declared ahead of the service and the front, which use it by reference, so that it is
    // destroyed after them.
    std::unique_ptr<Store> store;
    try {
        store = openStore(storeSettings);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "cannot open the store: %s\n", e.what());
        return 1;
    }
    // The key comes after the store, so that a mistyped store leaves no key file behind.
    if (keyFile.empty()) {
        // An empty path means the store is not SQLite. A store at board.db gets the key file
        // board.db.key, any other store the fixed name in the working folder.
        std::string path = sqlitePath(storeSettings.store);
        keyFile = path.empty() ? "spinshot-server.key" : path + ".key";
    }
    auto keys = ServerKeys::loadOrCreate(keyFile);
    if (!keys) {
        std::fprintf(stderr, "%s\n", keys.error().message.c_str());
        return 1;
    }

    // A missing database is only reported, not fatal. The service receives the address of this
    // object, so it too must outlive the service.
    GeoCountry geo(geoV4, geoV6);
    if (!geo.available())
        std::fprintf(stderr, "no GeoIP database: logins without a country get no location\n");

    // Fractions of an hour count: 0.01 hours, the least allowed, is 36 seconds.
    serviceOptions.tokenLifetime = std::chrono::seconds(static_cast<long long>(tokenHours * 3600));
    // Both limits must be set before the Redis block, which hands them to its limiters.
    serviceOptions.perPlayer = {perPlayer, burstPerPlayer};
    httpOptions.perAddress = {perAddress, burstPerAddress};
    if (!storeSettings.redis.empty()) {
        // Every server of the board counts into the same buckets.
        auto log = [](std::string_view line) {
            // A string_view need not end in a null character, so the length is passed along with
            // the text.
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        };
        // One client serves both limiters, and their key prefixes keep players and addresses
        // apart. Without --redis no shared limiter is set, and the front counts addresses in its
        // own process.
        auto redis = std::make_shared<RedisClient>(storeSettings.redis, storeSettings.connections,
                                                   std::chrono::milliseconds(250));
        serviceOptions.playerLimiter = std::make_shared<RedisRateLimiter>(
            redis, storeSettings.redisKeyPrefix + "rate:player:", serviceOptions.perPlayer, log);
        httpOptions.addressLimiter = std::make_shared<RedisRateLimiter>(
            redis, storeSettings.redisKeyPrefix + "rate:address:", httpOptions.perAddress, log);
    }
    // Built only after the limiter has been put into the options.
    Service service(*store, keys.value(), &geo, serviceOptions);

    // Cuts to whole milliseconds. The options accept 0.1 seconds at least, which is 100 ms, so no
    // timeout can become zero here.
    auto seconds = [](double s) { return std::chrono::milliseconds(static_cast<long long>(s * 1000)); };
    httpOptions.idleTimeout = seconds(idleSeconds);
    httpOptions.headerTimeout = seconds(headerSeconds);
    httpOptions.bodyTimeout = seconds(bodySeconds);
    HttpFront front(service, httpOptions);
    // Binding comes before the line that reports the address, so whoever waits for that line can
    // connect. With port 0 the line shows the port really taken, since it asks the front and not
    // the option.
    if (!front.bind(host, port)) {
        std::fprintf(stderr, "cannot listen on %s\n", listen.c_str());
        return 1;
    }
    std::fprintf(stderr, "spinshot-server listening on %s:%d\n", host.c_str(), front.port());

    std::atomic<bool> serving{true};
    // Waits in an ordinary thread instead of a signal handler, so it may print and call stop()
    // freely. It takes one signal and ends; a second one stays blocked and does not cut short the
    // requests in flight.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (serving) std::fprintf(stderr, "stopping: finishing requests in flight\n");
        front.stop();
    });
    front.run();
    // Cleared before the signal below, so that a stopper woken only to finish does not announce a
    // stop.
    serving = false;
    // Without this, join() would wait for a signal that may never come. It has to precede join(),
    // after which the thread's handle is no longer valid.
    pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the stopper when run() ended by itself
    stopper.join();
    std::fprintf(stderr, "stopped\n");
    return 0;
}
