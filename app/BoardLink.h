#pragma once

#include <memory>
#include <string>

#include "board/BoardClient.h"
#include "board/BoardReader.h"

class KestroGameManager;

// The desktop game's link to a leaderboard service, when one is configured: `--board URL`, which
// the preferences remember ("boardURL"; `--board off` forgets it). Each run the game keeps as the
// player's best is handed to the board's client, which posts it in the background; refusals come
// back as the game's notice. The leaderboard button shows the board's lists through the reader,
// whose answers are handed over once a frame. The board name and key are made on first use and
// kept in the preferences too.
class BoardLink final {
public:
  // Nothing when no board is configured.
  static std::unique_ptr<BoardLink> attach(KestroGameManager& manager, const std::string& boardOption);
  ~BoardLink();
  BoardLink(const BoardLink&) = delete;
  BoardLink& operator=(const BoardLink&) = delete;

  board::BoardClient& getClient() { return client_; }

private:
  BoardLink(KestroGameManager& manager, const std::string& url, const std::string& outbox,
            board::BoardIdentity identity);

  KestroGameManager& manager_;
  board::BoardClient client_;
  board::BoardReader reader_;
};
