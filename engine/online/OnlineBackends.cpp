#include "engine/online/OnlineBackends.hpp"

#include "engine/online/EmbeddedConnection.hpp"
#include "engine/online/HttpConnection.hpp"

namespace spin {

std::unique_ptr<OnlineBackend> makeOnlineBackend(const std::string& server, const std::string& dataFolder,
                                                 BoardClient::Post post) {
    std::unique_ptr<BoardConnection> connection;
    if (server.empty()) connection = std::make_unique<EmbeddedConnection>(dataFolder + "/" + kEmbeddedBoardFile);
    else connection = std::make_unique<HttpConnection>(server);
    return std::make_unique<BoardClient>(std::move(connection), std::move(post));
}

}  // namespace spin
