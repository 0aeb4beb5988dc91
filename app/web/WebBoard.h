#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/OnlineBoard.h"

class KestroGameManager;

// The page's link to the leaderboard service at its own origin, through the page's script
// (backends/web/kestro-board.js): each run the game keeps is handed to the script's outbox, and
// once the script has found a board the menus read its lists through here. The script's answers
// come between frames and are handed to the menus at the start of the next one.
class WebBoard final : public OnlineBoard {
public:
  static std::unique_ptr<WebBoard> attach(KestroGameManager& manager);
  ~WebBoard();
  WebBoard(const WebBoard&) = delete;
  WebBoard& operator=(const WebBoard&) = delete;

  std::string getPlayerName() const override { return playerName_; }
  void fetchTrack(const std::string& world, PageAnswer done) override;
  void fetchRun(int64_t runId, RunAnswer done) override;

  // From the script.
  void found(const std::string& playerName);
  void answerPage(int id, int topStatus, const std::string& top, int ownStatus, const std::string& own);
  void answerRun(int id, std::optional<std::string> runFile);
  std::string& buffer() { return buffer_; }
  KestroGameManager& getManager() { return manager_; }

private:
  explicit WebBoard(KestroGameManager& manager);
  void deliver();

  KestroGameManager& manager_;
  std::string playerName_;
  int nextId_ = 1;
  std::map<int, std::pair<std::string, PageAnswer>> pages_;
  std::map<int, RunAnswer> runs_;
  std::vector<std::function<void()>> ready_;
  std::string buffer_;
};
