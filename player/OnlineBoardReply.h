#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interfaces/OnlineBoard.h"

// The leaderboard service's JSON answers read into the game's lines, the same for the desktop's
// client and the page's.
namespace onlineboardreply {

// GET /tracks/{world}/top: nothing when the body is not a list of entries.
std::optional<std::vector<OnlineBoardEntry>> parseTop(const std::string& body);
// GET /tracks/{world}/rank: nothing when the body is not one entry.
std::optional<OnlineBoardEntry> parseEntry(const std::string& body);

}  // namespace onlineboardreply
