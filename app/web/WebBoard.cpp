/*
 * Joins the menus' requests to the page's script by number. A fetch files its callback under a
 * fresh id and hands that id to the script, which later calls one of the exported C functions;
 * these reach the board through current. The answer methods turn the reply into a closure on
 * ready_, and the menu's callback runs only when the scheduler's update calls deliver. A fetched
 * run takes two calls, since its bytes must be in the shared buffer before its id is answered.
 */
#include "app/web/WebBoard.h"

#include <emscripten.h>

#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "game/KestroGameManager.h"
#include "player/OnlineBoardReply.h"

namespace {

// The one the script answers; the page has one game.
WebBoard* current = nullptr;

}  // namespace

std::unique_ptr<WebBoard> WebBoard::attach(KestroGameManager& manager) {
  std::unique_ptr<WebBoard> board(new WebBoard(manager));
  // Started after the constructor has set current, so a script that reports a board straight away
  // already finds this one.
  EM_ASM({
    if (Module.kestroBoard) Module.kestroBoard.start();
  });
  return board;
}

WebBoard::WebBoard(KestroGameManager& manager) : manager_(manager) {
  current = this;
  manager_.setKeptRunListener([](const std::string&, const std::string& runFile) {
    // slice copies the bytes out of the program's memory, so the script may keep them after
    // runFile is gone.
    EM_ASM(
        {
          if (Module.kestroBoard) Module.kestroBoard.submit(HEAPU8.slice($0, $0 + $1));
        },
        runFile.data(), runFile.size());
  });
  engine::Director::getInstance().getScheduler().scheduleUpdate(this, 0, false, [this](float) { deliver(); });
}

WebBoard::~WebBoard() {
  // The scheduler's closure and the manager's pointer both refer to this object, so they are
  // withdrawn before it goes. Requests still waiting are dropped without an answer.
  engine::Director::getInstance().getScheduler().unscheduleUpdate(this);
  manager_.setKeptRunListener({});
  manager_.setOnlineBoard(nullptr);
  current = nullptr;
}

void WebBoard::found(const std::string& playerName) {
  playerName_ = playerName;
  engine::logInfo("board: the page's origin has a leaderboard; posting kept runs as %s", playerName.c_str());
  manager_.setOnlineBoard(this);
}

void WebBoard::fetchTrack(const std::string& world, PageAnswer done) {
  const int id = nextId_++;
  // Filed before the script is called, so even an immediate answer finds its entry.
  pages_[id] = {world, std::move(done)};
  EM_ASM({ Module.kestroBoard.fetchTrack($0, UTF8ToString($1)); }, id, world.c_str());
}

void WebBoard::fetchRun(int64_t runId, RunAnswer done) {
  const int id = nextId_++;
  runs_[id] = std::move(done);
  // A script number is a double, which holds whole ids exactly up to 2^53.
  EM_ASM({ Module.kestroBoard.fetchRun($0, $1); }, id, static_cast<double>(runId));
}

// An unknown or already answered id is ignored. The page counts as reached only when the status is
// 200 and the list parses; the player's own entry is read only then. So 200 with a good list and
// 404 for the own entry still gives a reached page.
void WebBoard::answerPage(int id, int topStatus, const std::string& top, int ownStatus, const std::string& own) {
  const auto it = pages_.find(id);
  if (it == pages_.end()) return;
  OnlineBoardPage page;
  page.world = it->second.first;
  if (topStatus == 200) {
    if (auto entries = onlineboardreply::parseTop(top)) {
      page.top = std::move(*entries);
      page.reached = true;
    } else {
      engine::logWarning("board: the board's list of %s is not one", page.world.c_str());
    }
  } else {
    engine::logInfo("board: no list of %s from the board (status %d)", page.world.c_str(), topStatus);
  }
  if (page.reached && ownStatus == 200) page.own = onlineboardreply::parseEntry(own);
  ready_.push_back([done = std::move(it->second.second), page = std::move(page)] { done(page); });
  pages_.erase(it);
}

void WebBoard::answerRun(int id, std::optional<std::string> runFile) {
  const auto it = runs_.find(id);
  if (it == runs_.end()) return;
  if (!runFile) engine::logInfo("board: a run could not be fetched from the board");
  ready_.push_back([done = std::move(it->second), runFile = std::move(runFile)] { done(runFile); });
  runs_.erase(it);
}

void WebBoard::deliver() {
  // The queue is swapped out before it runs, so whatever a callback causes to be queued waits for
  // the next update instead of changing the vector being walked.
  if (ready_.empty()) return;
  // An answer may ask again (another track) or leave the menu.
  for (auto& answer : std::exchange(ready_, {})) answer();
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void kestro_web_board_found(const char* playerName) {
  if (current && playerName) current->found(playerName);
}

EMSCRIPTEN_KEEPALIVE void kestro_web_board_notice(const char* text) {
  if (current && text) current->getManager().showNotice(text);
}

EMSCRIPTEN_KEEPALIVE void kestro_web_board_page(int id, int topStatus, const char* top, int ownStatus,
                                                const char* own) {
  if (current) current->answerPage(id, topStatus, top ? top : "", ownStatus, own ? own : "");
}

// Where the script puts a run's bytes before it calls kestro_web_board_run.
EMSCRIPTEN_KEEPALIVE char* kestro_web_board_buffer(int size) {
  if (!current || size < 0) return nullptr;
  // Resizing may move the storage, so an earlier pointer must not be used after this.
  current->buffer().resize(static_cast<std::size_t>(size));
  return current->buffer().data();
}

EMSCRIPTEN_KEEPALIVE void kestro_web_board_run(int id, int ok) {
  if (!current) return;
  // The buffer is copied, leaving it free for the next run.
  current->answerRun(id, ok ? std::optional<std::string>(current->buffer()) : std::nullopt);
}

}  // extern "C"
