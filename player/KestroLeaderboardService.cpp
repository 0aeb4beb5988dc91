/*
 * Turns the game's own names for levels, counters, treasures and trucks into the identifiers that
 * scores and achievements are posted under. The constructor reads and decrypts the identifier
 * file, parses it into a temporary map, and fills two lasting maps from it, name to identifier and
 * back. The posting methods look a name up there and hand the result to KestroGooglePlayServices,
 * which does the sending. Names are built from location and level numbers in several places, so
 * their formats have to stay in step.
 */
#include "player/KestroLeaderboardService.h"

#include <cstddef>

#include "data/KestroCrypto.h"
#include "data/TextUtility.h"
#include "data/WritableFolder.h"
#include "engine/base/Log.h"
#include "player/KestroGooglePlayServices.h"

namespace {

// Both the file to read and an argument of its decryption, so changing it affects both steps.
constexpr const char* kIdentifierFile = "ach";

// A key from the file as it may appear in a log line: short, and nothing a terminal would act on.
std::string forLog(const std::string& key) {
  std::string shown = key.substr(0, 32);
  // Bytes above 0x7F are caught whether char is signed or not: they compare below 0x20 when signed
  // and above 0x7E when unsigned.
  for (char& c : shown)
    if (c < 0x20 || c > 0x7E) c = '?';
  // Replacing characters keeps the length, so the sizes differ only when the key was cut: 40
  // characters give 32 and the dots.
  return key.size() > shown.size() ? shown + "..." : shown;
}

// "key,identifier" lines. Lines that are not exactly two non-empty pieces are dropped; a repeated
// key takes the later identifier. Problems are summed up in one line each, however many there are.
KestroLeaderboardService::NameMap parseIdentifiers(const std::string& text) {
  KestroLeaderboardService::NameMap identifiers;
  std::size_t lineNumber = 0;
  std::size_t badLines = 0;
  std::size_t firstBadLine = 0;
  std::size_t repeatedKeys = 0;
  std::string firstRepeatedKey;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text; start then becomes size + 1,
    // which ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank lines are skipped, so the number in the warning matches the line in the
    // file.
    ++lineNumber;
    // Files with Windows line ends would otherwise carry the carriage return into the identifier.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t comma = line.find(',');
    // Drops "abc", ",b", "a," and "a,b,c".
    if (comma == std::string::npos || comma == 0 || comma + 1 == line.size() ||
        line.find(',', comma + 1) != std::string::npos) {
      if (badLines++ == 0) firstBadLine = lineNumber;
      continue;
    }
    const std::string key = line.substr(0, comma);
    // emplace leaves an existing entry alone, so a repeated key has to be assigned separately for
    // the later line to win.
    if (!identifiers.emplace(key, line.substr(comma + 1)).second) {
      if (repeatedKeys++ == 0) firstRepeatedKey = forLog(key);
      identifiers[key] = line.substr(comma + 1);
    }
  }
  if (badLines > 0)
    engine::logWarning("KestroLeaderboardService: \"%s\" line %zu is not key,identifier; %zu such line(s) ignored",
                       kIdentifierFile, firstBadLine, badLines);
  if (repeatedKeys > 0)
    engine::logWarning("KestroLeaderboardService: \"%s\" gives key %s again (%zu repeat(s)); the later line is used",
                       kIdentifierFile, firstRepeatedKey.c_str(), repeatedKeys);
  return identifiers;
}

KestroLeaderboardService::NameMap readIdentifierFile() {
  const std::string bytes = WritableFolder::readDataFromFile(kIdentifierFile, true);
  if (bytes.empty()) {
    engine::logWarning("KestroLeaderboardService: no identifier file \"%s\"; scores are not sent", kIdentifierFile);
    return {};
  }
  const std::string text = KestroCrypto::decryptToString(bytes, kIdentifierFile);
  auto identifiers = parseIdentifiers(text);
  if (identifiers.empty())
    engine::logWarning("KestroLeaderboardService: identifier file \"%s\" holds no identifiers; scores are not sent",
                       kIdentifierFile);
  return identifiers;
}

// A missing key gives the empty text and, unlike operator[], adds no entry to the map.
std::string lookUp(const KestroLeaderboardService::NameMap& map, const std::string& key) {
  const auto found = map.find(key);
  return found == map.end() ? std::string() : found->second;
}

}  // namespace

KestroLeaderboardService::KestroLeaderboardService() {
  const NameMap identifiers = readIdentifierFile();
  for (int location = 0; location <= 2; ++location) {
    for (int level = 0; level <= 6; ++level) {
      // Location 2, level 3 becomes the name "2_3" with the file key "ldb18" (7 * 2 + 3 + 1); the
      // keys run from ldb1 to ldb21.
      const std::string name = TextUtility::stringWithFormat("%d_%d", location, level);
      addGameObject(identifiers, name, TextUtility::stringWithFormat("ldb%d", 7 * location + level + 1));
      smallerIsBetterNames_.push_back(name);
      gameObjectNames_.push_back(name);
      // Must follow addGameObject, which fills the entry. A level without an identifier still gets
      // an empty one here, so that the same index fits both lists.
      categoryNames_.push_back(categoryForGameObject_[name]);
    }
  }
  addGameObject(identifiers, "frontFlipCount", "frontFlipCount");
  addGameObject(identifiers, "backFlipCount", "backFlipCount");
  // The race count is the one row whose way back differs: the identifier under the key
  // "TOTAL_RACE_COUNT" leads to the counter's name "levelPlayedCount".
  categoryForGameObject_["TOTAL_RACE_COUNT"] = lookUp(identifiers, "levelPlayedCount");
  gameObjectNameForCategory_[lookUp(identifiers, "TOTAL_RACE_COUNT")] = "levelPlayedCount";
  addGameObject(identifiers, "bank", "ldb25");
  // One treasure for each of the 3 * 7 levels, numbered as
  // getTreasureGameObjectNameForCurrentLevel works it out.
  for (int n = 1; n <= 21; ++n) {
    const std::string name = TextUtility::stringWithFormat("treasure%d", n);
    addGameObject(identifiers, name, name);
  }
  for (int n = 1; n <= 8; ++n) {
    const std::string name = TextUtility::stringWithFormat("unlockedTruck%d", n);
    addGameObject(identifiers, name, name);
  }
  largerIsBetterNames_ = {"frontFlipCount", "backFlipCount", "levelPlayedCount", "bank"};
}

// Links a name and its identifier in both directions. The key is the name used in the file, which
// may differ from the game's. If two names share an identifier, the way back leads to the one
// added last.
void KestroLeaderboardService::addGameObject(const NameMap& identifiers, const std::string& gameObjectName,
                                             const std::string& key) {
  const std::string identifier = lookUp(identifiers, key);
  categoryForGameObject_[gameObjectName] = identifier;
  gameObjectNameForCategory_[identifier] = gameObjectName;
}

std::string KestroLeaderboardService::getTreasureGameObjectNameForCurrentLevel() const {
  // Levels end at 6; location 0, level 7 would otherwise give 8, the treasure of location 1, level
  // 0.
  if (level_ > 6) return {};
  return TextUtility::stringWithFormat("treasure%ld", static_cast<long>(level_ + 7 * location_ + 1));
}

std::string KestroLeaderboardService::getCategoryForGameObject(const std::string& gameObjectName) const {
  return lookUp(categoryForGameObject_, gameObjectName);
}

void KestroLeaderboardService::postScore(long long value, int location, int level) {
  // The format must match the names built in the constructor, or the lookup finds nothing and the
  // score is dropped.
  postScoreWithGameObject(value, TextUtility::stringWithFormat("%d_%d", location, level), 0);
}

void KestroLeaderboardService::postScoreWithGameObject(long long value, const std::string& gameObjectName, long long) {
  const std::string identifier = getCategoryForGameObject(gameObjectName);
  // An unknown name and one the file gave no identifier for both come back empty, and neither is
  // sent.
  if (!identifier.empty()) KestroGooglePlayServices::postScore(identifier, value);
}

void KestroLeaderboardService::postBankScore(long long value) {
  KestroGooglePlayServices::postScore(getCategoryForGameObject("bank"), value);
}

void KestroLeaderboardService::postAchievementWithGameObject(const std::string& gameObjectName, float) {
  KestroGooglePlayServices::postAchievement(getCategoryForGameObject(gameObjectName), "");
}

void KestroLeaderboardService::showLeaderBoards() { KestroGooglePlayServices::showLeaderboards(); }

void KestroLeaderboardService::showAchievements() { KestroGooglePlayServices::showAchievements(); }

std::string KestroLeaderboardService::getCurrentPlayerAlias() const {
  return KestroGooglePlayServices::getPlayerName();
}

bool KestroLeaderboardService::isLocalPlayerAuthenticated() const { return KestroGooglePlayServices::isSignedIn(); }
