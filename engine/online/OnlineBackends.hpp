#pragma once
// The online backend a run uses: spinshot-server over HTTP when a server address is given,
// else the board embedded in the game, its store in the data folder.
#include <memory>
#include <string>

#include "engine/online/BoardClient.hpp"

namespace spin {

// The store file of the embedded board, in the data folder; its key file is beside it.
inline constexpr const char* kEmbeddedBoardFile = "leaderboard.sqlite3";

class Log;

// `server` is "" (embedded) or an address HttpConnection::isServerAddress accepts. What the
// embedded store reports of its failures reaches `log` through `post`, when a log is given.
std::unique_ptr<BoardClient> makeOnlineBackend(const std::string& server, const std::string& dataFolder,
                                               BoardClient::Post post, Log* log = nullptr);

}  // namespace spin
