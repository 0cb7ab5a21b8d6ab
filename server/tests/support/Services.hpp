#pragma once
// The PostgreSQL and Redis servers that the tests of this process use: the ones .ci/run
// started (SPIN_TEST_POSTGRES_URL, SPIN_TEST_REDIS_URL), else throw-away ones started on
// first use and stopped at exit, else none, with the reason. With
// SPIN_SERVER_TESTS_NEED_SERVICES=1 (set by .ci/run) a missing service fails the test
// instead of skipping it.
#include <string>

namespace spin::server::test {

class Services {
public:
    static Services& instance();

    bool available() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }
    bool required() const { return required_; }

    // A new, empty database of its own, as a connection URI.
    std::string freshDatabase();
    const std::string& redisUrl() const { return redisUrl_; }
    // A Redis key prefix no other test uses.
    std::string freshPrefix();

    ~Services();

private:
    Services();
    std::string postgresUrl_, redisUrl_, folder_, reason_;
    bool required_ = false;
    int counter_ = 0;
};

// Skips (or, when the services are required, fails) the calling test without them.
#define SPIN_NEED_SERVICES()                                                                       \
    do {                                                                                           \
        auto& services_ = ::spin::server::test::Services::instance();                              \
        if (!services_.available()) {                                                              \
            if (services_.required()) FAIL() << "PostgreSQL/Redis needed: " << services_.reason(); \
            GTEST_SKIP() << "no PostgreSQL/Redis: " << services_.reason();                         \
        }                                                                                          \
    } while (0)

}  // namespace spin::server::test
