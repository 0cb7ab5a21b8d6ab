/*
 * Chooses the connection by whether a server address is given and wraps it in the client that the
 * game calls.
 */
#include "engine/online/OnlineBackends.hpp"

#include "engine/online/EmbeddedConnection.hpp"
#include "engine/online/HttpConnection.hpp"
#include "platform/Log.hpp"

namespace spin {

std::unique_ptr<BoardClient> makeOnlineBackend(const std::string& server, const std::string& dataFolder,
                                               BoardClient::Post post, Log* log) {
    std::unique_ptr<BoardConnection> connection;
    if (server.empty()) {
        EmbeddedOptions options;
        if (log)
            options.log = [post, log](std::string_view line) {
                // The line is copied because the view may be gone when the posted call runs; log
                // is captured as a bare pointer and must outlive it.
                post([log, line = std::string(line)] { log->error("leaderboard store: " + line); });
            };
        connection = std::make_unique<EmbeddedConnection>(dataFolder + "/" + kEmbeddedBoardFile, options);
    } else {
        connection = std::make_unique<HttpConnection>(server);
    }
    return std::make_unique<BoardClient>(std::move(connection), std::move(post));
}

}  // namespace spin
