// The main of every test program. Debian's HTTP library is built to send without
// MSG_NOSIGNAL, so a write to a peer that has hung up raises SIGPIPE in whatever process
// makes it. The game and the server ignore the signal from their first line; the tests stand
// in for those processes and ignore it the same way, or a test that closes a connection
// early could end the whole run.
#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
