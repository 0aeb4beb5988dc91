/*
 * Settles which leaderboard to use and under which identity, then ties the game to it for as long
 * as the object lives. attach merges the option with the stored preferences and returns null when
 * no usable address results. Otherwise the constructor routes kept runs to the client and lets the
 * scheduler bring answers and notices back to the game. These hooks point into the object, so the
 * destructor takes them out again.
 */
#include "app/BoardLink.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "game/KestroGameManager.h"
#include "player/KestroPlayerDataManager.h"

namespace {

constexpr const char* kUrlKey = "boardURL";
constexpr const char* kPlayerKey = "boardPlayer";
constexpr const char* kSecretKey = "boardKey";
constexpr const char* kNoticePoll = "boardNotices";

bool isBoardUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

// "off" stores an empty address, which fails the test on later starts too. An empty option falls
// back to the stored address, and a malformed one gives null but leaves the stored one alone.
std::unique_ptr<BoardLink> BoardLink::attach(KestroGameManager& manager, const std::string& boardOption) {
  KestroPlayerDataManager& prefs = manager.getKestroPlayerStats()->getPlayerDataManager();
  if (boardOption == "off") {
    prefs.setGlobalPreferenceString("", kUrlKey);
    manager.savePlayerData();
    return nullptr;
  }
  bool changed = false;
  if (!boardOption.empty()) {
    if (!isBoardUrl(boardOption)) {
      engine::logWarning("board: --board %s is not an http:// or https:// address; no board is used",
                         boardOption.c_str());
      return nullptr;
    }
    changed = prefs.getGlobalPreferenceString(kUrlKey) != boardOption;
    prefs.setGlobalPreferenceString(boardOption, kUrlKey);
  }
  const std::string url = prefs.getGlobalPreferenceString(kUrlKey);
  if (!isBoardUrl(url)) return nullptr;
  board::BoardIdentity identity{prefs.getGlobalPreferenceString(kPlayerKey),
                                prefs.getGlobalPreferenceString(kSecretKey)};
  // Name and key belong together, so if either is missing a new pair replaces both.
  if (identity.name.empty() || identity.key.empty()) {
    identity = board::BoardIdentity::make();
    prefs.setGlobalPreferenceString(identity.name, kPlayerKey);
    prefs.setGlobalPreferenceString(identity.key, kSecretKey);
    changed = true;
  }
  // Kept at once: a name claimed on the board must not be lost to a game that stops unsaved.
  if (changed) manager.savePlayerData();
  const std::string outbox = engine::FileUtils::getInstance().getWritablePath() + "board-outbox";
  engine::logInfo("board: posting kept runs to %s as %s", url.c_str(), identity.name.c_str());
  return std::unique_ptr<BoardLink>(new BoardLink(manager, url, outbox, identity));
}

BoardLink::BoardLink(KestroGameManager& manager, const std::string& url, const std::string& outbox,
                     board::BoardIdentity identity)
    : manager_(manager), client_(url, outbox, identity), reader_(url, identity.name) {
  manager_.setKeptRunListener([this](const std::string&, const std::string& runFile) { client_.submit(runFile); });
  manager_.setOnlineBoard(&reader_);
  // The reader's answers reach the game from the scheduler's update, once per frame.
  engine::Director::getInstance().getScheduler().scheduleUpdate(this, 0, false, [this](float) { reader_.deliver(); });
  engine::Director::getInstance().getScheduler().schedule(
      [this](float) {
        for (const std::string& notice : client_.takeNotices()) manager_.showNotice(notice);
      },
      this, 0.5f, engine::Scheduler::kRepeatForever, 0.5f, false, kNoticePoll);
}

// The hooks go before client_ and reader_ are destroyed, as a later callback would reach dead
// members. The manager must therefore outlive this object.
BoardLink::~BoardLink() {
  engine::Director::getInstance().getScheduler().unschedule(kNoticePoll, this);
  engine::Director::getInstance().getScheduler().unscheduleUpdate(this);
  manager_.setOnlineBoard(nullptr);
  manager_.setKeptRunListener({});
}
