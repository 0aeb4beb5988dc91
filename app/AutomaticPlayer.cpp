/*
 * Plays the game through a SessionPlayer as a state machine stepped around each frame. beforeFrame
 * first notices a newly loaded world, then works the queue of button steps, and only with that
 * queue empty looks at the race itself: its incident, its end, or a refill of the queue.
 * afterFrame reads what the session recorded and checks open and closed races against the rules. A
 * broken rule is printed and counted in broken_, and the session goes on. The random choices all
 * draw from random_, so an added or moved draw changes what a given seed plays.
 */
#include "app/AutomaticPlayer.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "data/PlistWriter.h"
#include "data/TextUtility.h"
#include "data/WritableFolder.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "game/RaceRules.h"
#include "player/KestroPlayerDataManager.h"

namespace {

// The node itself counts, so a leaf gives 1 and a scene with two childless children gives 3.
int countUnder(const engine::Node* node) {
  int n = 1;
  for (const auto& child : node->getChildren()) n += countUnder(child.get());
  return n;
}

// Nodes that a later race of the same world may hold beyond the first (a label or two that
// changed their glyph count); anything more is a leak.
constexpr int kNodeSlack = 8;
// The heap may grow this much past its size over the first races.
constexpr long long kHeapSlack = 48LL << 20;
// Races 1 to 5 only raise the heap baseline; race 6 is the first one compared with it.
constexpr int kWarmUpRaces = 5;
// How long a button may take to come up, and a race to end, before the player gives up.
constexpr double kStepTimeout = 15.0;
// Counted from the loading of the race's world, so pauses and time in the background use it up
// too.
constexpr double kLongestRace = 150.0;
// Counted from the start of the crash incident, not from the start of the race.
constexpr double kLongestCrash = 20.0;
// Frames (at 60 per second) a finish may go without its results, a crash without its panel.
constexpr int kPanelFrames = 90;

}  // namespace

AutomaticPlayer::AutomaticPlayer(SessionPlayer& session, KestroGameManager& manager, int races, unsigned seed,
                                 std::FILE* out)
    : session_(session), manager_(manager), racesWanted_(races), random_(seed), out_(out) {
  session_.setAutopilot(true);
}

// The file gives sizes in pages, total first and resident second; the total is read only to get
// past it. With 4096-byte pages, 2500 resident pages become 2500 * 4 = 10000 kB.
long AutomaticPlayer::residentKilobytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  long size = 0, resident = 0;
  const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
  std::fclose(statm);
  return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void AutomaticPlayer::reportMemory() {
  // mallinfo2 counts blocks mapped directly from the system apart from uordblks, so the two are
  // added for the heap's full size.
  const struct mallinfo2 heap = mallinfo2();
  std::fprintf(out_,
               "memory after %d races: rss %ld kB, heap %lld kB (%lld kB of it mapped), %d nodes now, %d at the "
               "start of the last race\n",
               static_cast<int>(session_.getRaces().size()), residentKilobytes(),
               static_cast<long long>(heap.uordblks + heap.hblkhd) / 1024, static_cast<long long>(heap.hblkhd) / 1024,
               countNodes(), lastRaceStartNodes_);
  // Flushed line by line, so that what was written is still there if the game dies later in the
  // session.
  std::fflush(out_);
}

int AutomaticPlayer::countNodes() {
  const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  return scene ? countUnder(scene) : 0;
}

// Names the race and world that are current now. checkRace reports through its own lambda instead,
// because the race it looks at is already closed and the manager may have moved on.
void AutomaticPlayer::breakRule(const std::string& what) {
  ++broken_;
  std::fprintf(out_, "broken in race %d (%s): %s\n", racesPlayed_, manager_.getCurrentWorldName().c_str(),
               what.c_str());
  std::fflush(out_);
}

// Both ends of the range count. The result is empty when no such button is ready, which runStep
// takes as "not up yet", and in that case no random number is drawn.
std::string AutomaticPlayer::pickOpen(const char* word, int first, int last) {
  std::vector<std::string> open;
  for (int n = first; n <= last; ++n) {
    const std::string role = std::string(word) + " " + std::to_string(n);
    if (session_.isButtonReady(role)) open.push_back(role);
  }
  if (open.empty()) return {};
  return open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(random_)];
}

// The steps go to the back of the queue, so a caller that must first reach the start screen queues
// "menu" before calling this.
void AutomaticPlayer::planIntoALevel() {
  steps_.push_back({"play"});
  steps_.push_back({"location?"});
  steps_.push_back({"level?", 0.4});
}

// One draw from 0 to 99 picks the way on. After a finish: 0-29 retry, 30-54 next, 55-79 menu,
// 80-99 garage. Without a finish "next" is left out: 0-44 retry, 45-74 menu, 75-99 garage.
void AutomaticPlayer::planAfterRace(bool finished) {
  const int r = std::uniform_int_distribution<int>(0, 99)(random_);
  const auto intoGarage = [this] {
    // Sometimes a truck not yet open first (the lock panel), then one that may be driven.
    KestroPlayerStats* stats = manager_.getKestroPlayerStats();
    const int wanted = std::uniform_int_distribution<int>(1, 8)(random_);
    // If 6 is drawn and cannot be afforded while 1 and 3 can, the queue gets "truck 6", then
    // "truck 1" or "truck 3", then the way into a level. What is affordable is judged now, while
    // planning, not when the step is tapped.
    steps_.push_back({"truck " + std::to_string(wanted), 0.3});
    if (!stats->canPlayerAffordTruckNumber(wanted)) {
      std::vector<int> open;
      for (int truck = 1; truck <= 8; ++truck)
        if (stats->canPlayerAffordTruckNumber(truck)) open.push_back(truck);
      steps_.push_back(
          {"truck " + std::to_string(open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(random_)]),
           0.3});
    }
    planIntoALevel();
  };
  if (r < (finished ? 30 : 45)) {
    steps_.push_back({"retry"});
  } else if (finished && r < 55) {
    steps_.push_back({"next"});
  } else if (r < (finished ? 80 : 75)) {
    steps_.push_back({"menu"});
    planIntoALevel();
  } else {
    // The crash panel has no garage button: through the start screen.
    if (!finished) steps_.push_back({"menu"});
    steps_.push_back({"garage"});
    intoGarage();
  }
}

// Gives up a race that has not ended by itself. The retry loads the world again, and beforeFrame
// counts that load as the next race; once enough races are played the session just ends here.
void AutomaticPlayer::leaveRace() {
  if (racesPlayed_ >= racesWanted_) {
    done_ = true;
    return;
  }
  steps_.push_back({"pause"});
  steps_.push_back({"retry", 0.3});
  steps_.push_back({"yes", 0.3});  // the race asks before it starts again
}

// Starts the incident drawn when the race loaded and sets incidentUntil_, the time from which
// beforeFrame may undo it. With no incident it is marked ended at once, so that beforeFrame goes
// straight on to watching for the end of the race.
void AutomaticPlayer::startIncident(double time) {
  incidentStarted_ = true;
  std::string problem;
  switch (incident_) {
    case Incident::Pause:
      if (!session_.tap("pause", problem)) breakRule("a race without its pause button: " + problem);
      incidentUntil_ = time + 0.7;
      break;
    case Incident::Background:
      session_.background();
      // Compared right after the switch, before later play can change the progress in memory.
      checkFileMatchesMemory("after going to the background");
      incidentUntil_ = time + 1.0;
      break;
    case Incident::Crash:
      if (manager_.getGameMode() == GameModeCashBonusRace) {
        // Stops driving and lets the countdown run out.
        session_.setAutopilot(false);
      } else {
        // Full tilt forwards with the gas held: the truck goes over and over until it breaks.
        session_.setAutopilotTilt(3.0);
      }
      incidentUntil_ = time + kLongestCrash;
      break;
    case Incident::None:
      incidentEnded_ = true;
      break;
  }
}

// Tries the front step once per frame and returns true only on the frame that taps it. stepSince_
// is negative until a step first reaches the front, so each step's wait and timeout are counted
// from its own turn.
bool AutomaticPlayer::runStep(double time) {
  Step& step = steps_.front();
  if (stepSince_ < 0) stepSince_ = time;
  if (time - stepSince_ < step.waitBefore) return false;
  std::string role = step.role;
  // The pick is drawn again every frame, while a tap needs the same centre on two frames running.
  // With three locations open, a frame repeats the previous pick one time in three; until that
  // happens nothing is tapped.
  if (role == "location?") role = pickOpen("location", 0, 2);
  if (role == "level?") role = pickOpen("level", 0, 9);
  std::string problem;
  const std::optional<engine::Vec2> centre = role.empty() ? std::nullopt : session_.findButton(role, problem);
  // A button is tapped once it is up, takes presses and has stopped sliding.
  if (centre && session_.isButtonReady(role) && lastCentre_ && std::fabs(centre->x - lastCentre_->x) < 0.5f &&
      std::fabs(centre->y - lastCentre_->y) < 0.5f) {
    session_.tapAt(*centre);
    steps_.pop_front();
    stepSince_ = -1;
    lastCentre_.reset();
    return true;
  }
  // A button that is not found clears the remembered centre, so after it comes back it must again
  // be seen at rest on two frames.
  lastCentre_ = centre;
  if (time - stepSince_ > kStepTimeout) {
    breakRule(
        TextUtility::stringWithFormat("'%s' did not come up (mode %d)", step.role.c_str(), manager_.getGameMode()));
    // The steps behind the missing button counted on its tap, so the whole plan is dropped, not
    // just the front step.
    steps_.clear();
    stepSince_ = -1;
    lastCentre_.reset();
    manager_.loadNewWorld("menu");  // start over from the start screen
    planIntoALevel();
  }
  return false;
}

// The order matters: a new load resets the race's flags before anything reads them, and pending
// steps keep the race logic below from planning a second way out on top of the first.
void AutomaticPlayer::beforeFrame(double time) {
  if (done_) return;
  if (!reportedStart_) {
    reportedStart_ = true;
    reportMemory();
  }
  // Comparing the load count rather than the world's name makes a retry of the same track count as
  // a new race.
  if (manager_.getWorldLoadCount() != lastLoads_) {
    lastLoads_ = manager_.getWorldLoadCount();
    if (isRaceMode(manager_.getGameMode())) {
      ++racesPlayed_;
      raceOpenedAt_ = time;
      raceEndSeen_ = finishChecked_ = reportedNoResults_ = reportedNoPanel_ = false;
      incidentStarted_ = incidentEnded_ = false;
      const int r = std::uniform_int_distribution<int>(0, 99)(random_);
      // Of 100 draws, 45 give a plain race, 15 a pause, 15 a trip to the background and 25 a
      // crash. The incident falls due 2.5 to 7 seconds after the load.
      incident_ = r < 45 ? Incident::None : r < 60 ? Incident::Pause : r < 75 ? Incident::Background : Incident::Crash;
      incidentAt_ = time + 2.0 + std::uniform_real_distribution<double>(0.5, 5.0)(random_);
      // The last race may have been left with the autopilot off or its tilt forced, so both are
      // put back for each race.
      session_.setAutopilot(true);
      session_.setAutopilotTilt(std::nullopt);
      // Must follow the increment of racesPlayed_, which decides whether this race still belongs
      // to the warm-up.
      checkFlat();
    }
  }
  if (!steps_.empty()) {
    runStep(time);
    return;
  }
  // Outside a race with nothing planned: the start screen leads into a level, while any other
  // screen is first left through "home".
  if (!isRaceMode(manager_.getGameMode())) {
    if (manager_.getGameMode() == GameModeMainMenu)
      planIntoALevel();
    else
      steps_.push_back({"home"});
    return;
  }

  const KestroRaceState& race = manager_.getRaceState();
  const bool finished =
      manager_.getGameMode() == GameModeCashBonusRace ? race.isFoundBankOnCashBonusLevel : race.isRaceComplete;
  const bool over = finished || race.isVehicleCrashed;
  // A race that ends before its incident is due never starts it, and the block below is then
  // skipped.
  if (!incidentStarted_ && !over && time >= incidentAt_) startIncident(time);
  if (incidentStarted_ && !incidentEnded_) {
    std::string problem;
    if (incident_ == Incident::Pause && time >= incidentUntil_ && session_.isButtonReady("resume")) {
      session_.tap("resume", problem);
      incidentEnded_ = true;
    } else if (incident_ == Incident::Background && time >= incidentUntil_) {
      session_.foreground();
      incidentEnded_ = true;
    } else if (incident_ == Incident::Crash && (over || time >= incidentUntil_)) {
      // The autopilot gets the controls back whether the crash came or not. If it came, the code
      // below sees the end of the race in this same frame.
      session_.setAutopilotTilt(std::nullopt);
      session_.setAutopilot(true);
      incidentEnded_ = true;
      if (!over) {  // the truck would not crash: leave the race
        leaveRace();
        return;
      }
    }
    if (!incidentEnded_) return;
  }
  // Taken once per race: the random wait of 1 to 4 seconds varies how long the result stays up
  // before a button is pressed.
  if (over && !raceEndSeen_) {
    raceEndSeen_ = true;
    raceEndSeenAt_ = time;
    raceEndAt_ = time + std::uniform_real_distribution<double>(1.0, 4.0)(random_);
  }
  if (raceEndSeen_ && time >= raceEndAt_) {
    if (racesPlayed_ >= racesWanted_) {
      // The last race ends after the game has kept (or not) its ghost, three seconds after the finish.
      done_ = time >= raceEndSeenAt_ + 3.2;
      return;
    }
    planAfterRace(finished);
    return;
  }
  if (!over && time - raceOpenedAt_ > kLongestRace) leaveRace();  // stuck somewhere: give the race up
}

// Looks at the open race while its panels are due, then at the races closed since the last call.
// The flags that beforeFrame resets keep each complaint to one per race, although the condition
// holds for many frames.
void AutomaticPlayer::afterFrame(double) {
  if (session_.isRaceOpen()) {
    const SessionRace& race = session_.getOpenRace();
    if (race.finished && !finishChecked_) {
      finishChecked_ = true;
      checkFileMatchesMemory("after the finish");
    }
    // The 91st frame without results is the first to count, about one and a half seconds at 60
    // frames per second.
    if (race.framesFinishedWithoutResults > kPanelFrames && !reportedNoResults_) {
      reportedNoResults_ = true;
      breakRule("a finish without its results panel");
    }
    if (race.framesCrashedWithoutPanel > kPanelFrames && !reportedNoPanel_) {
      reportedNoPanel_ = true;
      breakRule("a crash without the crash panel");
    }
  }
  for (const SessionRace& race : session_.takeClosedRaces()) {
    checkRace(race);
    if (reportEvery_ > 0 && session_.getRaces().size() % static_cast<std::size_t>(reportEvery_) == 0) reportMemory();
  }
}

// Judges a closed race from its record: panels and bank for each race, then reward, ghost and best
// time for finished ones only. The expected reward is worked out afresh through RaceRules and
// compared with what was paid.
void AutomaticPlayer::checkRace(const SessionRace& r) {
  const int number = static_cast<int>(session_.getRaces().size());
  const char* how = r.finished ? "finished in" : r.crashed ? "crashed after" : "left after";
  std::fprintf(out_, "race %d: %s truck %d %s %.3f s, cash %lld, bank %lld\n", number, r.world.c_str(), r.truck, how,
               r.raceTime, r.cashEarned, r.bankAfter);
  std::fflush(out_);
  const auto broke = [&](const std::string& what) {
    ++broken_;
    std::fprintf(out_, "broken in race %d (%s): %s\n", number, r.world.c_str(), what.c_str());
  };
  if (r.finished && !r.resultsShown) broke("finished without the results panel");
  if (r.crashed && !r.finished && !r.crashPanelShown) broke("crashed without the crash panel");
  // With 1000 in the bank and 250 earned, a finish must leave 1250 and a crash 1000. A sum above
  // kMaxBalance is expected to stop at that limit.
  const long long paid = r.finished ? r.cashEarned : 0;
  if (r.bankAfter != std::min(r.bankBefore + paid, KestroPlayerDataManager::kMaxBalance))
    broke(TextUtility::stringWithFormat("the bank went from %lld to %lld, the rewards were %lld", r.bankBefore,
                                        r.bankAfter, paid));
  if (!r.finished && r.cashEarned != 0) broke("paid without a finish");
  if (!r.finished) return;
  long long expected;
  if (r.cashBonus) {
    expected = RaceRules::scoreCashBonus(r.levelCashBonus, r.flips);
  } else {
    FinishFacts facts;
    facts.raceMilliseconds = RaceRules::wholeMilliseconds(r.raceTime);
    facts.bestSeconds = r.bestBefore;
    // A best time that is not finite stands for a track with no best yet.
    facts.hasBest = std::isfinite(r.bestBefore);
    facts.computerSeconds = r.state.computerFinishTime;
    facts.treasureFoundFirstTime = r.state.treasureFoundFirstTime;
    facts.flips = r.flips;
    const FinishReward reward = RaceRules::scoreFinish(facts);
    const double raceTime = reward.raceSeconds;
    expected = reward.cash;
    // The kept ghost is the best run, carrying its raced time: a new best replaces it, nothing
    // slower does.
    const auto ms = [](double seconds) { return RaceRules::wholeMilliseconds(seconds + 0.0005); };
    if (!r.ghostTime || !r.bestTime || ms(*r.ghostTime) != ms(*r.bestTime))
      broke(TextUtility::stringWithFormat("the kept ghost's time is %s, the best on record %s",
                                          r.ghostTime ? std::to_string(*r.ghostTime).c_str() : "missing",
                                          r.bestTime ? std::to_string(*r.bestTime).c_str() : "missing"));
    if (!r.bestTime || *r.bestTime > raceTime + 1e-9) broke("the best time on record is worse than the finish");
  }
  if (r.cashEarned != expected)
    broke(TextUtility::stringWithFormat("paid %lld for the finish, the rules give %lld", r.cashEarned, expected));
}

// Reads the file back from disk and turns both sides into plist text, so one string comparison
// covers the entire tree. It fits only moments when the progress should just have been saved;
// changes not yet written would show up as a difference.
void AutomaticPlayer::checkFileMatchesMemory(const char* moment) {
  engine::RefPtr<engine::Dictionary> stored =
      WritableFolder::createDictionaryFromEncryptedFile(KestroPlayerDataManager::kFileName, false);
  const std::string inMemory =
      PlistWriter::createPlistString(manager_.getKestroPlayerStats()->getPlayerDataManager().getRootDictionary());
  if (!stored) {
    breakRule(std::string("the player's file cannot be read back ") + moment);
  } else if (PlistWriter::createPlistString(stored.get()) != inMemory) {
    breakRule(std::string("the player's file differs from the progress in memory ") + moment);
  }
}

void AutomaticPlayer::checkFlat() {
  const int nodes = countNodes();
  lastRaceStartNodes_ = nodes;
  // A race with a ghost is counted under its own key, so its nodes are not held against a first
  // race without one.
  const std::string key = manager_.getCurrentWorldName() + (manager_.getHasGhost() ? "+ghost" : "");
  // emplace keeps the count of the first visit and later ones do not move it. After a first count
  // of 200, 208 nodes pass and 209 break the rule, so slow growth adds up until it is seen.
  const auto [first, isNew] = firstNodeCount_.emplace(key, nodes);
  if (!isNew && nodes > first->second + kNodeSlack)
    breakRule(TextUtility::stringWithFormat("%d nodes at the start, %d the first time", nodes, first->second));
  const long long heap = static_cast<long long>(mallinfo2().uordblks);
  if (racesPlayed_ <= kWarmUpRaces) {
    // The highest of the warm-up readings is kept, so one low reading does not tighten the limit
    // for the later races.
    heapBaseline_ = std::max(heapBaseline_, heap);
  } else if (heap > heapBaseline_ + kHeapSlack) {
    breakRule(
        TextUtility::stringWithFormat("the heap holds %lld bytes, %lld after the first races", heap, heapBaseline_));
  }
}
