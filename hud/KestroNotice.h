#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

// A short line of text across the top of the window that tells the player something the game
// could not do quietly (a save that failed, a save brought back). It fades after a few seconds;
// a new notice replaces the one showing.
class KestroNotice final : public engine::Node {
public:
  static constexpr float kShownSeconds = 3.0f;
  static constexpr float kFadeSeconds = 0.5f;

  static KestroNotice* create();
  bool init() override;

  void show(const std::string& text);
  bool getIsShowing() const { return showing_; }
  // The text last shown (kept after the notice fades, for whoever asks what was said).
  const std::string& getText() const { return text_; }
  engine::Label* getLabel() const { return label_.get(); }

private:
  KestroNotice() = default;

  engine::RefPtr<engine::Label> label_;
  engine::RefPtr<engine::Node> backing_;
  std::string text_;
  bool showing_ = false;
};
