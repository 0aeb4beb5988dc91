/*
 * Polls a fingerprint of the track's files and, when it changes, reads the track again and either
 * restarts the race or covers it with a panel of problems. The update counts time and compares;
 * the reload refreshes the watched list and the stamp, checks the track and picks one of the two
 * outcomes. The stamp is renewed by failed reloads too, so a broken file is not built again at
 * every check. The panel is one child node, replaced or removed as a whole.
 */
#include "app/TrackWatcher.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/TextUtility.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScreenFit.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "game/KestroGameManager.h"
#include "tools/kestro-track/TrackInspector.h"
#include "tools/kestro-track/TrackRenderer.h"
#include "world/PlayerTrack.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWatcherZ = 10001;  // above the game, its menus and the keys hint

// A missing file adds its path and ":-;", so both its removal and its return change the stamp.
void stampOf(const fs::path& path, std::string& out) {
  std::error_code failure;
  const auto status = fs::status(path, failure);
  out += path.string();
  if (failure || !fs::exists(status)) {
    out += ":-;";
    return;
  }
  const auto time = fs::last_write_time(path, failure).time_since_epoch().count();
  // A folder has no file size to ask for, so it counts as 0.
  const auto size = fs::is_regular_file(status) ? fs::file_size(path, failure) : 0;
  out += ":" + std::to_string(time) + ":" + std::to_string(size) + ";";
}

}  // namespace

TrackWatcher* TrackWatcher::create(const std::string& file) {
  auto* watcher = new TrackWatcher();
  return engine::autoreleaseIfInitialised(watcher, watcher->init(file));
}

TrackWatcher* TrackWatcher::attachToRunningScene(const std::string& file) {
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  TrackWatcher* watcher = scene ? create(file) : nullptr;
  if (!watcher) return nullptr;
  scene->addChild(watcher, kWatcherZ);
  // Done at once, so problems show without waiting for a check and the first check has a stamp to
  // compare with.
  watcher->reload();
  return watcher;
}

std::vector<std::string> TrackWatcher::problemsOf(const PlayerTrack& track) {
  TrackInspector inspector(track.getConfiguration());
  // The race unloads some sheets, so a frame missing now may be there in the race.
  inspector.setCheckFrames(false);
  // Lint says it better than the builder's own log lines.
  engine::LogHandler previous = engine::setLogHandler([](engine::LogLevel, const std::string&) {});
  std::vector<std::string> problems;
  for (const TrackFinding& finding : inspector.lint(track.getWorldName()))
    problems.push_back((finding.where.empty() ? std::string() : finding.where + ": ") + finding.message);
  // The log handler is shared by the whole program; left silenced, it would swallow the game's own
  // messages from here on.
  engine::setLogHandler(std::move(previous));
  return problems;
}

bool TrackWatcher::init(const std::string& file) {
  file_ = file;
  // Until a track has been read, its own file is the only source known.
  watched_ = {file};
  scheduleUpdate();
  return true;
}

std::string TrackWatcher::fingerprint() const {
  std::string stamp;
  for (const std::string& file : watched_) stampOf(file, stamp);
  // A piece added beside the track replaces the game's own of its name.
  const fs::path beside = fs::path(file_).parent_path();
  for (const char* folder : {"groups", "ground"}) {
    std::error_code failure;
    std::vector<std::string> names;
    // With the error code a folder that does not exist gives no entries instead of an exception.
    for (const auto& entry : fs::directory_iterator(beside / folder, failure)) names.push_back(entry.path().string());
    // A folder is listed in no fixed order; unsorted, the same files could give a different stamp
    // and a needless reload.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) stampOf(name, stamp);
  }
  return stamp;
}

void TrackWatcher::update(float dt) {
  // At 60 frames a second this lets about every 15th frame through to the file checks.
  sinceCheck_ += dt;
  if (sinceCheck_ < kCheckSeconds) return;
  sinceCheck_ = 0;
  if (fingerprint() != stamp_) reload();
}

bool TrackWatcher::reload() {
  ++reloads_;
  KestroGameManager* manager = KestroGameManager::getInstance();
  const PlayerTrack track = PlayerTrack::load(file_, manager ? manager->getGameConfigData() : nullptr);
  // An unreadable track keeps the former list, so a mend in one of its other files is still
  // noticed.
  if (track.isReadable()) watched_ = track.getSourceFiles();
  // Taken after the list is settled, because the stamp is made from that list.
  stamp_ = fingerprint();
  problems_.clear();
  if (!track.isReadable()) {
    problems_.push_back(track.getError());
  } else {
    problems_ = problemsOf(track);
  }
  // Without a manager there is no race to start, so even a track without problems ends here.
  if (!problems_.empty() || !manager) {
    engine::logWarning("%s: %zu problem(s); the race starts again when the file is mended", file_.c_str(),
                       problems_.size());
    showProblems(track.isReadable() ? &track : nullptr);
    return false;
  }
  hideProblems();
  manager->addPlayerTrack(track);
  manager->loadNewWorld(track.getWorldName());
  engine::logInfo("%s: built again as %s", file_.c_str(), track.getWorldName().c_str());
  // The load may be refused, so the result is whether the track's world is now the current one.
  return manager->getCurrentWorldName() == track.getWorldName();
}

void TrackWatcher::showProblems(const PlayerTrack* track) {
  // The old panel goes first, so repeated failures do not pile panels up.
  hideProblems();
  const engine::Size win = engine::Director::getInstance().getWinSize();
  engine::Node* panel = engine::Node::create();
  addChild(panel);
  panel_ = panel;
  // A dark sheet over the whole window: the race behind it is the track before the edit.
  if (engine::Texture2D* dark = engine::Texture2D::createWithRGBA({20, 24, 32, 240}, 1, 1)) {
    if (engine::Sprite* sheet = engine::Sprite::createWithTexture(dark)) {
      sheet->setAnchorPoint({0, 0});
      // The texture is a single pixel, so its scale is the window's size.
      sheet->setScaleX(win.width);
      sheet->setScaleY(win.height);
      panel->addChild(sheet, 0);
    }
  }

  // The upper edge of the next line; each label added moves it down. A label 40 high at scale 0.3
  // takes 12 and a gap of 6, so 18 in all.
  float top = win.height - 24;
  const auto line = [&](const std::string& text, float scale, engine::Color3B colour) {
    engine::Label* label = engine::ScreenFit::createBMFLabel(text, "whiteFont");
    if (!label) return;
    label->setScale(scale);
    label->setColor(colour);
    label->setAnchorPoint({0.5f, 1.0f});
    label->setPosition({win.width * 0.5f, top});
    panel->addChild(label, 2);
    top -= label->getContentSize().height * scale + 6;
  };
  line(TextUtility::stringWithFormat("%s: %zu PROBLEM%s", fs::path(file_).filename().string().c_str(), problems_.size(),
                                     problems_.size() == 1 ? "" : "S"),
       0.45f, {255, 204, 51});
  line("SAVE THE FILE MENDED AND THE RACE STARTS AGAIN", 0.3f, {255, 255, 255});

  // The whole track as the physics sees it, with the findings numbered where their lines ran.
  TrackPicture picture;
  std::string error;
  const float scale = engine::Director::getInstance().getContentScaleFactor();
  if (track) {
    TrackRenderer renderer(track->getConfiguration());
    renderer.setCheckFrames(false);
    // Rendered in pixels, not points: a window 1024 wide at a scale factor of 2 asks for 2048,
    // held between 200 and 4000.
    const int width = std::clamp(static_cast<int>(win.width * scale), 200, 4000);
    if (renderer.render(track->getWorldName(), width, picture, error)) {
      engine::Texture2D* texture =
          engine::Texture2D::createWithRGBA(std::move(picture.rgba), picture.width, picture.height, scale);
      if (engine::Sprite* sprite = texture ? engine::Sprite::createWithTexture(texture) : nullptr) {
        const engine::Size size = sprite->getContentSize();
        // Shrinks the picture to the width and the height left under the headings, and does not
        // enlarge it. With 592 left, a picture 1200 high gets about 0.49. The lower bound of 1
        // prevents a division by zero.
        const float fit =
            std::min({1.0f, win.width / std::max(1.0f, size.width), (top - 8) / std::max(1.0f, size.height)});
        sprite->setScale(fit);
        sprite->setAnchorPoint({0.5f, 1.0f});
        sprite->setPosition({win.width * 0.5f, top - 4});
        panel->addChild(sprite, 1);
        // The numbered picture replaces the list of findings; a failure at any step before this
        // falls through to the text.
        return;
      }
    }
  }
  // No picture (the script could not be read, or builds nothing): the findings as text.
  for (std::size_t i = 0; i < problems_.size() && i < 12; ++i)
    line(std::to_string(i + 1) + ". " + problems_[i], 0.28f, {255, 120, 100});
}

void TrackWatcher::hideProblems() {
  // May be called with no panel shown. The panel takes its labels and sprites with it.
  if (panel_) panel_->removeFromParentAndCleanup(true);
  panel_.reset();
}
