/*
 * Lays out the results panel of a track: a title, the track's name, two columns of placeholder
 * figures, and captions drawn as pictures. A cash-bonus level is made up differently: no stars, no
 * new-best mark and no rival verdict, with the left column's first four figures hidden. The
 * setters test the pointers they use, so calls for parts that were not made do nothing. The
 * rival's time and its verdict share a row, so a new time moves the verdict.
 */
#include "menus/FinishLineStats.h"

#include "data/TextUtility.h"
#include "engine/scene/ScreenFit.h"
#include "menus/SoundMenuItem.h"

namespace {

// Also used in placeRivalVerdict to measure the rival time, so the labels and that measurement
// have to keep the same scale.
constexpr float kStatScale = 0.4f;
constexpr int kStatZ = 100;
constexpr float kRowStep = 20.0f;

engine::Label* centredLabel(const std::string& text, engine::Vec2 at, float scale) {
  engine::Label* label = engine::ScreenFit::createBMFLabel(text, "whiteFont");
  if (!label) return nullptr;
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(at);
  label->setScale(scale);
  return label;
}

}  // namespace

FinishLineStats* FinishLineStats::createWithFile(const std::string& fileName, int terrain, int level,
                                                 const std::string& trackName, bool cashBonusLevel) {
  auto* stats = new FinishLineStats();
  return engine::autoreleaseIfInitialised(stats,
                                          stats->initWithFile(fileName, terrain, level, trackName, cashBonusLevel));
}

// Anchored at the bottom left, so a column's left edge stays fixed as its texts grow.
engine::Label* FinishLineStats::addStatLabel(const std::string& text, engine::Vec2 at) {
  engine::Label* label = engine::ScreenFit::createBMFLabel(text, "whiteFont");
  if (!label) return nullptr;
  label->setScale(kStatScale);
  label->setAnchorPoint({0, 0});
  label->setPosition(at);
  addChild(label, kStatZ);
  return label;
}

// The terrain and level are accepted but not used.
bool FinishLineStats::initWithFile(const std::string& fileName, int, int, const std::string& trackName,
                                   bool cashBonusLevel) {
  if (!Sprite::initWithFile(fileName)) return false;
  star1 = star2 = star3 = nullptr;

  titleLabel = centredLabel("Track Stats", {172, 244}, 0.8f);
  if (titleLabel) addChild(titleLabel.get(), 0);
  std::string name = trackName;
  // A line break in the name becomes a space, so the name stays on one line.
  TextUtility::replace(name, "\n", " ");
  trackNameLabel = centredLabel(name, {172, 220}, 0.4f);
  if (trackNameLabel) {
    trackNameLabel->setColor({255, 255, 255});
    addChild(trackNameLabel.get(), 0);
  }

  // The rows go down in steps of 20 from the top: 158, 138, 118, 98 and 78.
  const float left = 100.0f, right = 260.0f, top = 158.0f;
  myTrackTime = addStatLabel("-", {left, top});
  myBestTrackTime = addStatLabel("-", {left, top - kRowStep});
  computerTrackTime = addStatLabel("-", {left, top - 2 * kRowStep});
  foundHiddenTreasure = addStatLabel("No", {left, top - 3 * kRowStep});
  moneyEarnedThisTrack = addStatLabel("$0", {left, top - 4 * kRowStep});
  trackFrontFlips = addStatLabel("0", {right, top});
  trackBackFlips = addStatLabel("0", {right, top - kRowStep});
  totalFrontFlips = addStatLabel("0", {right, top - 2 * kRowStep});
  totalBackFlips = addStatLabel("0", {right, top - 3 * kRowStep});
  totalRaces = addStatLabel("0", {right, top - 4 * kRowStep});
  if (!cashBonusLevel) {
    // Left of the stars' backdrop, and after the widest rival time, clear of the right captions.
    newBestLabel = centredLabel("New best!", {54, 191}, 0.32f);
    if (newBestLabel) {
      newBestLabel->setColor({255, 214, 64});
      newBestLabel->setVisible(false);
      addChild(newBestLabel.get(), kStatZ);
    }
    // Sits on the rival time's row, one point higher at 119; the x given here is provisional, as
    // placeRivalVerdict sets it below.
    rivalVerdict = addStatLabel("beaten", {left, top - 2 * kRowStep + 1});
    if (rivalVerdict) {
      rivalVerdict->setScale(0.3f);
      rivalVerdict->setVisible(false);
      placeRivalVerdict();
    }
  }

  auto caption = [this](const char* frame) {
    if (engine::Sprite* sprite = SoundMenuItem::spriteForPicture(frame)) {
      // Placed by its bottom left corner at the panel's origin, so where the words appear is
      // decided by the picture itself.
      sprite->setAnchorPoint({0, 0});
      sprite->setPosition(0, 0);
      addChild(sprite, 5);
    }
  };
  if (!cashBonusLevel) {
    const engine::Vec2 places[3] = {{128, 191}, {172, 191}, {217, 191}};
    engine::RefPtr<engine::Sprite>* slots[3] = {&star1, &star2, &star3};
    for (int i = 0; i < 3; ++i) {
      *slots[i] = SoundMenuItem::spriteForPicture("starForFinishLine.png");
      if (!*slots[i]) continue;
      (*slots[i])->setPosition(places[i]);
      addChild(slots[i]->get(), 10);
    }
    caption("finishedRaceStarBackground.png");
    caption("finishTextRightSide.png");
    caption("finishTextLeftSide.png");
    caption("finishTextBankEarned.png");
  } else {
    caption("finishTextRightSide.png");
    caption("finishTextBankEarned.png");
    if (engine::Sprite* treasure = SoundMenuItem::spriteForPicture("treasureForHud.png")) {
      treasure->setPosition(91, 145);
      treasure->setScale(0.75f);
      addChild(treasure, 10);
    }
    // Hidden rather than left out, so code that writes to these labels still finds them.
    for (engine::Label* label :
         {myTrackTime.get(), myBestTrackTime.get(), computerTrackTime.get(), foundHiddenTreasure.get()})
      if (label) label->setVisible(false);
  }
  return true;
}

void FinishLineStats::setNewBest(bool newBest) {
  if (newBestLabel) newBestLabel->setVisible(newBest);
}

void FinishLineStats::setRivalBeaten(bool beaten) {
  if (!rivalVerdict) return;
  rivalVerdict->setString(beaten ? "beaten" : "faster");
  rivalVerdict->setColor(beaten ? engine::Color3B{125, 255, 138} : engine::Color3B{255, 128, 112});
  // The verdict's left edge is anchored, so swapping the word needs no new placement.
  rivalVerdict->setVisible(true);
}

void FinishLineStats::setRivalTime(const std::string& time) {
  if (!computerTrackTime) return;
  computerTrackTime->setString(time);
  // The time's width changes with its text, so this has to come after setString.
  placeRivalVerdict();
}

void FinishLineStats::placeRivalVerdict() {
  if (!rivalVerdict || !computerTrackTime) return;
  const engine::Vec2 time = computerTrackTime->getPosition();
  // The content width is unscaled: a time 100 wide at x 100 ends at 140, and the verdict starts at
  // 146.
  rivalVerdict->setPositionX(time.x + computerTrackTime->getContentSize().width * kStatScale + 6.0f);
}

void FinishLineStats::setStarCount(int count) {
  // A count outside 1 to 3 shows no stars: 4 becomes 0, not 3. A count of 2 shows the first two.
  const int shown = count >= 1 && count <= 3 ? count : 0;
  engine::Sprite* stars[3] = {star1.get(), star2.get(), star3.get()};
  for (int i = 0; i < 3; ++i)
    if (stars[i]) stars[i]->setVisible(i < shown);
}
