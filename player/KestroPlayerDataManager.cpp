/*
 * Keeps scores, achievements, bank balances and preferences in one dictionary tree, root_, where
 * each player is a dictionary of sections and global values stand beside the players. Construction
 * loads the tree or starts an empty one, and loadPlayerDataForPlayer then points scores_,
 * currency_ and the other section members into it. Methods that take a playerID look the section
 * up in the tree, while setScore and the player preferences use those members, so for the current
 * player both reach the same objects. Until a player is loaded the members are null and setScore
 * refuses every value. writeDataForAllPlayers saves the whole tree, not just the current player.
 */
#include "player/KestroPlayerDataManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "data/TextUtility.h"
#include "data/WritableFolder.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "player/KestroLeaderboardService.h"

namespace {

constexpr const char* kAnonymous = "Anonymous";
// Stands for "no time yet" where smaller is better. A race time in milliseconds lies far below it,
// so the first one is accepted.
constexpr long long kAbsentSmallerIsBetter = 99999999999999LL;

// Rows are locations and columns are levels, and the bounds in getTrackName must match this size.
// A "\n" breaks the name over two lines.
const char* const kTrackNames[3][10] = {
    {"Parkway", "Dodge\nStreet", "Lower\nWacker", "Upper\nWacker", "Shore\nDrive", "Busted\nPoint", "South\nSide",
     "Free\nMoney", "Get\nBank", "Bank\nRun"},
    {"East\nVillage", "Midtown", "Old\nSchool", "Jersey\nJumps", "South\nEnd", "Beacon\nHill", "North\nEnd",
     "Cash\nHeaven", "Bank\nBox", "Money\nPit"},
    {"Bumper\nPark", "East\nTA", "Big\nBend", "Mid\nCity", "Route\n55", "GTA\nDrive", "Road\nWork", "Treasure\nFarm",
     "Cha-Ching", "Big\nMoney"},
};

bool pathExists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so even a link to nothing counts as a name in use. Any failure of
  // the call reads as "not there".
  return ::lstat(path.c_str(), &info) == 0;
}

// Brings an amount into 0 ... kMaxBalance: -5 becomes 0, and 2000000000000 becomes 1000000000000.
long long clampBalance(long long amount) {
  if (amount < 0) return 0;
  return amount > KestroPlayerDataManager::kMaxBalance ? KestroPlayerDataManager::kMaxBalance : amount;
}

// Location 1, level 4 gives "1_4", the key of the best time in "ldb". KestroPlayerStats builds the
// same text when it stores a time, so the two formats must stay alike.
std::string levelName(int location, int level) { return TextUtility::stringWithFormat("%d_%d", location, level); }

}  // namespace

KestroPlayerDataManager::KestroPlayerDataManager() {
  const auto load = WritableFolder::loadWholeEncryptedDictionaryWithBackup(kFileName);
  root_ = load.dictionary;
  // Set before the damaged files are moved, because keepDamagedFileAside words its log line by it.
  loadedFromBackup_ = load.fromBackup;
  // Nothing whole was left to load: both damaged files are kept for whoever can mend them, and
  // the player is told that the progress starts again.
  startedAfterDamage_ = !load.dictionary && (load.currentDamaged || load.backupDamaged);
  const std::string path = WritableFolder::getWritablePath() + kFileName;
  // Moving the damaged files away now leaves their names free, so a later save cannot replace the
  // only copy of them.
  if (load.currentDamaged) keepDamagedFileAside(path);
  if (load.backupDamaged) keepDamagedFileAside(path + WritableFolder::kBackupSuffix);
  // From here on root_ is never null, which is why the other methods use it without a check.
  if (!root_) root_ = engine::Dictionary::create();
}

// Renames the file to its own name plus ".damaged-" and the UTC time. If the rename fails, the
// file stays where it is and saving is blocked for the life of this object.
void KestroPlayerDataManager::keepDamagedFileAside(const std::string& path) {
  char stamp[32] = {};
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string aside = path + ".damaged-" + stamp;
  // rename replaces an existing target without asking, so a free name is looked for first. A
  // second file set aside within the same second gets "-1", the next one "-2".
  for (int n = 1; pathExists(aside); ++n) aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
  if (::rename(path.c_str(), aside.c_str()) == 0) {
    engine::logError("KestroPlayerDataManager: %s could not be read; kept it as %s and %s", path.c_str(), aside.c_str(),
                     loadedFromBackup_ ? "loaded the last good save" : "started a fresh player");
  } else {
    // This applies to the backup as much as to the current file: one failed move is enough to make
    // writeDataForAllPlayers refuse.
    keepExistingFile_ = true;
    engine::logError("KestroPlayerDataManager: %s could not be read nor moved aside (%s); it will not be overwritten",
                     path.c_str(), std::strerror(errno));
  }
}

// Null when the key is absent or holds something other than a dictionary, such as a global value
// stored under the same name.
engine::Dictionary* KestroPlayerDataManager::playerDictionary(const std::string& playerID) const {
  return root_->objectForKeyAs<engine::Dictionary>(playerID);
}

engine::Dictionary* KestroPlayerDataManager::playerSection(const std::string& playerID, const char* section) const {
  engine::Dictionary* player = playerDictionary(playerID);
  return player ? player->objectForKeyAs<engine::Dictionary>(section) : nullptr;
}

void KestroPlayerDataManager::loadPlayerDataForPlayer(const std::string& playerID) {
  // The ID is set here and nowhere else. Calling createNewPlayerDataObjectsForPlayerID directly
  // changes the section members but not the current ID.
  currentPlayerID_ = playerID;
  if (engine::Dictionary* player = playerDictionary(playerID)) {
    player_ = player;
    // A section that is missing or no dictionary would silently record nothing: it starts afresh
    // (with its defaults) and replaces the damaged value at the next save. The rest is kept.
    const auto section = [&](const char* key) {
      auto* found = player->objectForKeyAs<engine::Dictionary>(key);
      if (found) return found;
      engine::logError("KestroPlayerDataManager: player \"%s\": section \"%s\" is %s; starting it afresh",
                       playerID.c_str(), key, player->objectForKey(key) ? "not a dictionary" : "missing");
      auto* fresh = engine::Dictionary::create();
      // The fresh section is hung into the player's dictionary at once. Held only by the member,
      // it would not be part of the tree that gets saved.
      player->setObject(fresh, key);
      return fresh;
    };
    scores_ = section("ldb");
    achievements_ = section("ach");
    currency_ = section("virt");
    preferences_ = section("pref");
    hash_ = section("hash");
    // Without a level count the search for the highest level would stop at level 0, so each of the
    // three locations gets one if it has none.
    for (int location = 0; location < 3; ++location) {
      const std::string key = TextUtility::stringWithFormat("levelCountLocation_%d", location);
      if (!scores_->objectForKey(key)) scores_->setObject(engine::String::create("10"), key);
    }
    if (!currency_->objectForKey("balance")) currency_->setObject(engine::String::create("0"), "balance");
    // Only missing keys are filled in, so the player's own choices survive. The values repeat
    // those of setDefaultValues, and a new default has to be added in both places.
    for (const auto& [key, value] :
         std::initializer_list<std::pair<const char*, const char*>>{{"balanceControlType", "0"},
                                                                    {"enableGameMusic", "1"},
                                                                    {"showHowToPlayInstructions", "1"},
                                                                    {"gameSoundVolume", "0.5"},
                                                                    {"balanceSensitivity", "0.5"}})
      if (!preferences_->objectForKey(key)) preferences_->setObject(engine::String::create(value), key);
    return;
  }
  if (root_->objectForKey(playerID))
    engine::logError("KestroPlayerDataManager: player \"%s\" is not a dictionary; starting a fresh player",
                     playerID.c_str());
  // Reached when the player is unknown or its entry is no dictionary. In the second case the new
  // player replaces that entry.
  createNewPlayerDataObjectsForPlayerID(playerID);
}

void KestroPlayerDataManager::reportDamagedValue(const std::string& key, const std::string& line) const {
  // insert tells whether the key is new, and only then is the line logged. The set knows keys and
  // not players, so the same key damaged for two players is logged once.
  if (reportedDamage_.insert(key).second) engine::logError("KestroPlayerDataManager: %s", line.c_str());
}

std::optional<long long> KestroPlayerDataManager::storedWholeNumber(const engine::String* stored,
                                                                    const std::string& key) const {
  if (!stored) return std::nullopt;
  const std::string& text = stored->getString();
  long long value = 0;
  // The whole text must be used up: "12abc" stops early and is refused, as are an empty text and a
  // number too large for long long. "-5" parses but fails the test for 0 or more.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!text.empty() && error == std::errc() && end == text.data() + text.size() && value >= 0) return value;
  reportDamagedValue(key, "stored value \"" + text.substr(0, 40) + "\" of \"" + key +
                              "\" is not a whole number from 0; read as absent");
  return std::nullopt;
}

// Builds a player with empty sections and defaults and puts it into the tree, replacing whatever
// stood under that ID.
void KestroPlayerDataManager::createNewPlayerDataObjectsForPlayerID(const std::string& playerID) {
  scores_ = engine::Dictionary::create();
  achievements_ = engine::Dictionary::create();
  currency_ = engine::Dictionary::create();
  preferences_ = engine::Dictionary::create();
  hash_ = engine::Dictionary::create();
  player_ = engine::Dictionary::create();
  player_->setObject(scores_, "ldb");
  player_->setObject(achievements_, "ach");
  player_->setObject(currency_, "virt");
  player_->setObject(preferences_, "pref");
  player_->setObject(hash_, "hash");
  // Works on the section members, so it has to come after they point to the new dictionaries.
  // Otherwise it would reset the player loaded before.
  setDefaultValues();
  root_->setObject(player_, playerID);
}

// Overwrites without looking: on a player already in use it sets the balance to 0 and the
// preferences back, while best times and stars stay.
void KestroPlayerDataManager::setDefaultValues() {
  if (preferences_) {
    preferences_->setObject(engine::String::create("0"), "balanceControlType");
    preferences_->setObject(engine::String::create("1"), "enableGameMusic");
    preferences_->setObject(engine::String::create("1"), "showHowToPlayInstructions");
    preferences_->setObject(engine::String::create("0.5"), "gameSoundVolume");
    preferences_->setObject(engine::String::create("0.5"), "balanceSensitivity");
  }
  if (scores_)
    for (int location = 0; location < 3; ++location)
      scores_->setObject(engine::String::create("10"),
                         TextUtility::stringWithFormat("levelCountLocation_%d", location));
  if (currency_) currency_->setObject(engine::String::create("0"), "balance");
}

bool KestroPlayerDataManager::writeDataForAllPlayers() {
  if (keepExistingFile_) {
    engine::logError("KestroPlayerDataManager: not saving over the unreadable %s", kFileName);
    return false;
  }
  return WritableFolder::writeDictionaryToEncryptedFileKeepingBackup(root_, kFileName);
}

NumberString KestroPlayerDataManager::getGlobalPreferenceNumber(const std::string& key) const {
  const engine::String* value = root_->valueForKey(key);
  // The 1 for an absent value cannot be told from a stored 1. A caller that needs the difference
  // reads the text, which is empty when absent.
  return value ? NumberString(value) : NumberString(1);
}

std::string KestroPlayerDataManager::getGlobalPreferenceString(const std::string& key) const {
  const engine::String* value = root_->valueForKey(key);
  return value ? value->getString() : std::string();
}

void KestroPlayerDataManager::setGlobalPreferenceNumber(NumberString value, const std::string& key) {
  setGlobalPreferenceString(value.getStringValue(), key);
}

void KestroPlayerDataManager::setGlobalPreferenceString(const std::string& text, const std::string& key) {
  // Global values share the root with the players' dictionaries; never replace a player.
  if (root_->objectForKeyAs<engine::Dictionary>(key)) {
    engine::logError("KestroPlayerDataManager: global key \"%s\" names a player; not overwritten", key.c_str());
    return;
  }
  root_->setObject(engine::String::create(text), key);
}

NumberString KestroPlayerDataManager::getPlayerPreferenceNumber(const std::string& key) const {
  const engine::String* value = preferences_ ? preferences_->valueForKey(key) : nullptr;
  return value ? NumberString(value) : NumberString(1);
}

std::string KestroPlayerDataManager::getPlayerPreferenceString(const std::string& key) const {
  const engine::String* value = preferences_ ? preferences_->valueForKey(key) : nullptr;
  return value ? value->getString() : std::string();
}

void KestroPlayerDataManager::setPlayerPreferenceNumber(NumberString value, const std::string& key) {
  if (preferences_) preferences_->setObject(value.getCCS(), key);
  // The copy lets "Anonymous" follow the number last chosen by any player. The comparison avoids a
  // second write when "Anonymous" is itself the current player.
  if (engine::Dictionary* anonymous = playerDictionary(kAnonymous))
    if (auto* prefs = anonymous->objectForKeyAs<engine::Dictionary>("pref"))
      if (prefs != preferences_.get()) prefs->setObject(value.getCCS(), key);
}

void KestroPlayerDataManager::setPlayerPreferenceString(const std::string& text, const std::string& key) {
  if (preferences_) preferences_->setObject(engine::String::create(text), key);
}

bool KestroPlayerDataManager::getScore(const std::string& playerID, const std::string& key, long long& value) const {
  const engine::Dictionary* scores = playerSection(playerID, "ldb");
  if (!scores) {
    value = 0;
    return false;
  }
  // An absent or damaged value still returns true, with -1. The result only says whether the
  // player has scores, so callers must look at the value too.
  value = storedWholeNumber(scores->valueForKey(key), key).value_or(-1);
  return true;
}

bool KestroPlayerDataManager::setScore(NumberString value, const std::string& key, bool largerIsBetter) {
  if (!scores_) return false;
  // A damaged value counts as absent, and so does a time of 0 or less, which no race takes:
  // either would refuse every later time for good.
  std::optional<long long> stored = storedWholeNumber(scores_->valueForKey(key), key);
  if (!largerIsBetter && stored && *stored <= 0) stored.reset();
  // Where larger is better, absence counts as 0, so a first value must be at least 1 to be stored.
  const long long previous = stored ? *stored : (largerIsBetter ? 0 : kAbsentSmallerIsBetter);
  const long long candidate = value.longLongValue();
  // An equal value is refused as well. With a stored time of 61500, a new 61500 changes nothing
  // and 60200 replaces it.
  if (largerIsBetter ? candidate <= previous : candidate >= previous) return false;
  scores_->setObject(value.getCCS(), key);
  return true;
}

void KestroPlayerDataManager::setStarCount(int count, const std::string& playerID, const std::string& levelName) {
  // Writes without comparing, so a lower count replaces a higher one.
  // KestroPlayerStats::updateStarCountforWorldNamed makes that comparison.
  if (engine::Dictionary* scores = playerSection(playerID, "ldb"))
    scores->setObject(NumberString(count).getCCS(), levelName + "-starCount");
}

int KestroPlayerDataManager::getStarCount(const std::string& playerID, const std::string& levelName) const {
  const engine::Dictionary* scores = playerSection(playerID, "ldb");
  const engine::String* stored = scores ? scores->valueForKey(levelName + "-starCount") : nullptr;
  return stored ? NumberString(stored).intValue() : 0;
}

void KestroPlayerDataManager::setAchievement(const std::string& playerID, const std::string& gameObjectName,
                                             float percent) {
  if (engine::Dictionary* achievements = playerSection(playerID, "ach"))
    achievements->setObject(engine::String::create(TextUtility::stringWithFormat("%.2f", percent)), gameObjectName);
}

bool KestroPlayerDataManager::getAchievement(const std::string& playerID, const std::string& gameObjectName,
                                             KestroPlayerAchievementData& data) const {
  data.category = leaderboardService_ ? leaderboardService_->getCategoryForGameObject(gameObjectName) : std::string();
  data.gameObjectName = gameObjectName;
  // The result is filled in before the lookup, so data is usable, as locked and at 0 percent, even
  // when false is returned.
  data.percentComplete = 0.0f;
  data.unlocked = false;
  const engine::Dictionary* achievements = playerSection(playerID, "ach");
  const engine::String* stored = achievements ? achievements->valueForKey(gameObjectName) : nullptr;
  if (!stored) return false;
  data.percentComplete = NumberString(stored).floatValue();
  // Half is enough, because 50 is what KestroPlayerStats stores for an achievement earned while
  // signed out.
  data.unlocked = data.percentComplete >= 50.0f;
  return true;
}

void KestroPlayerDataManager::updateLeaderboardServerWithOfflineData() {
  if (!leaderboardService_ || !leaderboardService_->isLocalPlayerAuthenticated() || !achievements_) return;
  // The names are gathered first so that achievements_ is not written to while it is being
  // iterated.
  std::vector<std::string> pending;
  for (const auto& [name, value] : *achievements_) {
    const auto* text = dynamic_cast<const engine::String*>(value.get());
    if (text && NumberString(text).intValue() == 50) pending.push_back(name);
  }
  for (const auto& name : pending) {
    leaderboardService_->postAchievementWithGameObject(name, 100.0f);
    // Storing 100 takes the achievement out of the next run, which picks up only those at 50.
    achievements_->setObject(engine::String::create("100.00"), name);
  }
}

long long KestroPlayerDataManager::getVirtualCurrencyBalance(const std::string& playerID) const {
  const engine::Dictionary* currency = playerSection(playerID, "virt");
  const engine::String* stored = currency ? currency->valueForKey("balance") : nullptr;
  return stored ? NumberString(stored).longLongValue() : 0;
}

void KestroPlayerDataManager::setVirtualCurrencyAmount(const std::string& playerID, long long amount) {
  if (engine::Dictionary* currency = playerSection(playerID, "virt"))
    currency->setObject(NumberString(clampBalance(amount)).getCCS(), "balance");
}

void KestroPlayerDataManager::addToVirtualCurrency(const std::string& playerID, long long amount) {
  // The stored balance is clamped first so that a damaged value cannot overflow the sum.
  const long long balance = clampBalance(getVirtualCurrencyBalance(playerID));
  // Compared by subtraction so that the sum cannot overflow. With 10 left to the limit, adding 25
  // gives the limit; a balance of 300 and an amount of -500 give -200, which
  // setVirtualCurrencyAmount turns into 0.
  const long long total = amount > kMaxBalance - balance ? kMaxBalance : balance + amount;
  setVirtualCurrencyAmount(playerID, total);
}

std::string KestroPlayerDataManager::getVirtualCurrencyBalanceFormattedString(const std::string& playerID) const {
  return TextUtility::getCashFormattedStringForNumberString(NumberString(getVirtualCurrencyBalance(playerID)), true);
}

std::string KestroPlayerDataManager::getHighestLevelCompletedForTerrain(int location) const {
  // Stays at or below 0 without a usable level count. The loop is then skipped and "L_0" is
  // returned.
  long long count = -1;
  getScore(currentPlayerID_, TextUtility::stringWithFormat("levelCountLocation_%d", location), count);
  std::string result = levelName(location, 0);
  for (long long level = 0; level < count; ++level) {
    result = levelName(location, static_cast<int>(level));
    // Stops at the first gap: with "1_0" and "1_1" stored the result is "1_2", even if "1_5" has a
    // time as well.
    if (!scores_ || !scores_->objectForKey(result)) break;
  }
  return result;
}

std::string KestroPlayerDataManager::getTrackName(int location, int level) {
  if (location < 0 || location > 2 || level < 0 || level > 9) return {};
  return kTrackNames[location][level];
}
