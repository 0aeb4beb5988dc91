#pragma once

#include <chipmunk/chipmunk.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

class WorldBuildSink;
class KestroBackgroundParallax;
class KestroGround;

// Something wrong with one line of a level script; the line is skipped.
struct ScriptProblem {
  std::string world;
  std::string source;  // "script" or "group NAME"
  int lineNumber = 0;  // 1-based within the source text
  std::string line;
  std::string message;
};

// Runs one world's level script, line by line, into the physics world, the ground and the background.
// Made for one world load and dropped afterwards.
class KestroWorldBuilder {
public:
  using Tokens = std::vector<std::string>;
  using Handler = void (KestroWorldBuilder::*)(const Tokens&);
  static constexpr int kMaxGroupDepth = 32;
  // Bounds on the work of one world: groups that call themselves more than once expand without
  // end long before they nest too deep. Real tracks run under 500 lines and 20 KB.
  static constexpr long kMaxWorldLines = 20000;
  static constexpr std::size_t kMaxWorldBytes = 4u << 20;
  // Largest magnitude of a number in a script line.
  static constexpr double kMaxScriptNumber = 1e6;

  KestroWorldBuilder();
  virtual ~KestroWorldBuilder() = default;
  KestroWorldBuilder(const KestroWorldBuilder&) = delete;
  KestroWorldBuilder& operator=(const KestroWorldBuilder&) = delete;

  WorldBuildSink* delegate = nullptr;
  void setKestroGround(KestroGround* ground) { ground_ = ground; }
  void setKestroBackground(KestroBackgroundParallax* background) { background_ = background; }
  // The configuration whose "level", "grp" and "groundObjects" the script reads.
  void setGameConfigData(engine::Dictionary* config) { config_ = config; }
  // Draws from min to max inclusive (the game manager's generator); a fixed-seed one by default.
  void setRandomInRange(std::function<int(int, int)> random) { randomInRange_ = std::move(random); }
  // Every skipped line is logged; a tool may also collect them.
  void setProblemHandler(std::function<void(const ScriptProblem&)> handler) { problemHandler_ = std::move(handler); }
  // Sees every line the builder reads (groups expanded), before it runs; `known` tells whether
  // its first word is a command. Tools use it to check scripts.
  using LineObserver = std::function<void(const Tokens& tokens, bool known, const ScriptProblem& where)>;
  void setLineObserver(LineObserver observer) { lineObserver_ = std::move(observer); }

  void parseWorldScript(const std::string& worldName);
  std::vector<std::string> getTheScriptFileCommandsForWorld(const std::string& worldName);
  std::string getGroupDescriptionForGroupName(const std::string& groupName);
  void parseScriptLines(const std::vector<std::string>& lines);

  static const std::unordered_map<std::string, Handler>& commandTable();

  // Handlers, one per command word.
  void shape(const Tokens& t);
  void group(const Tokens& t);
  void dynamicBox(const Tokens& t);
  void turbo(const Tokens& t);
  void cashBonusLevel(const Tokens& t);
  void cashBonus(const Tokens& t);
  void star(const Tokens& t);
  void move(const Tokens& t);
  void vehicleStartPoint(const Tokens& t);
  void vehicleFinishPoint(const Tokens& t);
  void raceTimerCountDown(const Tokens& t);
  void cameraFinishDestination(const Tokens& t);
  void startLightAssembly(const Tokens& t);
  void startGPS(const Tokens& t);
  void stopGPS(const Tokens& t);
  void saveSlot(const Tokens& t);
  void continueSlot(const Tokens& t);
  void startDrawCustomGLBase(const Tokens& t);
  void stopDrawCustomGLBase(const Tokens& t);
  void parallax(const Tokens& t);
  void zoomSettings(const Tokens& t);
  void parallaxLayer(const Tokens& t);
  void background(const Tokens& t);
  void backgroundGradient(const Tokens& t);
  void backgroundImage(const Tokens& t);
  void movingSprite(const Tokens& t);
  void lastObjProperties(const Tokens& t);
  void drawDynamicVerts(const Tokens& t) {}

  cpVect getSaveSlot(int n) const { return saveSlots_[n - 1]; }
  cpVect getForkSlot(int n) const { return forkSlots_[n - 1]; }
  int getChosenCashBonusIndex() const { return chosenCashBonusIndex_; }

private:
  struct Source {
    std::string name;
    int lineNumber = 0;
    std::string line;
  };
  // Null when the line carries what its command reads, else what is missing.
  std::string checkArguments(const std::string& command, const Tokens& t) const;
  void report(const std::string& message);
  ScriptProblem here(const std::string& message) const;
  void runText(const std::string& text, const std::string& sourceName);
  void stopExpansion(const std::string& why, const std::string& where);
  // Pickups sit at the segment end point plus an offset in units of the last shape's size.
  struct PickupPlace {
    engine::Vec2 end;
    engine::Vec2 offset;
  };
  PickupPlace pickupPlace(const std::string& positionToken) const;
  void addTreasure(const Tokens& t, const PickupPlace& at);

  KestroGround* ground_ = nullptr;
  KestroBackgroundParallax* background_ = nullptr;
  engine::RefPtr<engine::Dictionary> config_;
  std::function<int(int, int)> randomInRange_;
  std::function<void(const ScriptProblem&)> problemHandler_;
  LineObserver lineObserver_;
  cpVect saveSlots_[10] = {};
  cpVect forkSlots_[10] = {};
  int chosenCashBonusIndex_ = 0;
  int cashBonusCounter_ = 0;
  std::string lastShapeName_, lastSpriteName_;
  cpVect lastScale_ = cpvzero, lastAnchor_ = cpvzero;
  std::string groupName_;
  std::string worldName_;
  std::vector<Source> sources_;
  long linesRun_ = 0;
  std::size_t bytesExpanded_ = 0;
  bool expansionStopped_ = false;
};
