/*
 * Builds a fresh TestBoard and a TestServer on it for each test, on the Backend given as the
 * parameter. A suite derives from the fixture, may override options(), and is instantiated with
 * SPIN_ON_EVERY_STORE. The board holds the data and outlives the servers, which is what lets
 * restart() work.
 */
#pragma once
// Tests that run once on each real store: SQLite, PostgreSQL alone, PostgreSQL with Redis.
#include <gtest/gtest.h>

#include <memory>

#include "Services.hpp"
#include "TestServer.hpp"

namespace spin::server::test {

class BoardTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // The macro returns from SetUp when it skips or fails, so no board is made without the
        // services.
        if (GetParam() != Backend::Sqlite) SPIN_NEED_SERVICES();
        board_ = std::make_unique<TestBoard>(GetParam());
        server_ = std::make_unique<TestServer>(*board_, options());
    }
    // Called from SetUp() and restart(), not from a constructor, so a derived suite's override
    // takes effect.
    virtual TestServerOptions options() const { return {}; }

    TestServer& server() { return *server_; }
    // Stops the server and starts a new one on the same data.
    void restart() {
        // The old server must be gone before the next one opens the same data; assignment alone
        // would build the new one first.
        server_.reset();
        server_ = std::make_unique<TestServer>(*board_, options());
    }

    // Declared before server_, so it is destroyed after it.
    std::unique_ptr<TestBoard> board_;
    std::unique_ptr<TestServer> server_;
};

// GoogleTest appends this to the test's name, which may hold only letters, digits and underscores.
inline std::string backendTestName(const testing::TestParamInfo<Backend>& info) {
    return backendName(info.param);
}

#define SPIN_ON_EVERY_STORE(suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P(                                                                           \
        Stores, suite,                                                                                  \
        testing::Values(::spin::server::test::Backend::Sqlite, ::spin::server::test::Backend::Postgres, \
                        ::spin::server::test::Backend::PostgresRedis),                                  \
        ::spin::server::test::backendTestName)

}  // namespace spin::server::test
