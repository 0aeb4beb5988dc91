/*
 * Lets keys and gamepads work the menu buttons and sliders that a finger would press. A key enters
 * through handle(), which asks the finder for the current scope and then shows the focus, moves
 * it, steps a slider or presses a button. update() asks the same question while keys are in use,
 * so the focus follows a change of screen. Both paths read candidates_, which collect() refills
 * just before a choice is made; its raw pointers are good for that one pass. focused_ and
 * focusedRoot_ hold references, so a button already taken off the screen can still be compared and
 * lose its look.
 */
#include "menus/MenuFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/platform/Director.h"
#include "engine/platform/EventDispatcher.h"
#include "engine/platform/TouchPadKeys.h"
#include "engine/scene/Menu.h"
#include "menus/SliderControl.h"
#include "menus/SoundMenuItem.h"

using engine::MenuInput;
using engine::Node;
using engine::Vec2;

namespace {

// Before every menu, so a finger takes the focus away before it presses anything.
constexpr int kTouchPriority = -1000;
// How long a new screen's buttons may take to slide in.
constexpr float kArrivalSeconds = 1.5f;
// One step of a slider under the keys.
constexpr float kSliderStep = 0.1f;

// World space, so nodes under different parents and scales can be measured against one another.
Vec2 centreOf(const Node* node) {
  const engine::Size size = node->getContentSize();
  return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

// A node's visible flag says nothing of its parents, so the chain is walked up to the top: one
// hidden panel hides what it holds.
bool shownAll(const Node* node) {
  for (; node; node = node->getParent())
    if (!node->isVisible()) return false;
  return true;
}

// The centre decides: a button half over the edge still counts, and a centre exactly on the edge
// does too.
bool onScreen(const Node* node) {
  const engine::Size win = engine::Director::getInstance().getWinSize();
  const Vec2 c = centreOf(node);
  return c.x >= 0 && c.y >= 0 && c.x <= win.width && c.y <= win.height;
}

bool isUsableSlider(const SliderControl* slider) {
  return slider && slider->isRunning() && slider->getTouchControlsEnabled() && shownAll(slider) && onScreen(slider);
}

// The root counts as under itself; a null node is under nothing.
bool isUnder(const Node* node, const Node* root) {
  for (; node; node = node->getParent())
    if (node == root) return true;
  return false;
}

// Nodes that are neither kind are left alone, and so is null, since dynamic_cast of null gives
// null.
void showLook(Node* node, bool focused) {
  if (auto* button = dynamic_cast<SoundMenuItem*>(node)) button->setFocused(focused);
  if (auto* slider = dynamic_cast<SliderControl*>(node)) slider->setFocused(focused);
}

}  // namespace

MenuFocus* MenuFocus::create(ScopeFinder finder) {
  auto* focus = new MenuFocus(std::move(finder));
  return engine::autoreleaseIfInitialised(focus, focus->init());
}

bool MenuFocus::init() {
  touches_ = engine::EventListenerTouchOneByOne::create();
  touches_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    // The keys' own fingers on the race's pads are not the player's hand.
    if (touch->getID() < engine::TouchPadKeys::kFirstPadTouchId) hide();
    // Declining the touch lets it go on to the menus, so the tap that hides the focus also presses
    // its button.
    return false;
  };
  return true;
}

// Others may keep the focused button alive after this node, so its look is taken off here.
MenuFocus::~MenuFocus() {
  if (focused_) showLook(focused_.get(), false);
}

void MenuFocus::onEnter() {
  Node::onEnter();
  // Paired with the removal in onExit(): the listener's callback captures this, and must not stay
  // registered once the node has left.
  engine::Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(touches_.get(),
                                                                                         kTouchPriority);
  scheduleUpdate();
}

void MenuFocus::onExit() {
  engine::Director::getInstance().getEventDispatcher().removeEventListener(touches_.get());
  unscheduleUpdate();
  Node::onExit();
}

// The button's direct parent must be a Menu; one placed in a plain node is refused however visible
// it is.
bool MenuFocus::isPressable(const SoundMenuItem* button) {
  if (!button || !button->isRunning() || !button->isEnabled() || !button->getTouchEnabled()) return false;
  const auto* menu = dynamic_cast<const engine::Menu*>(button->getParent());
  return menu && menu->isEnabled() && shownAll(button) && onScreen(button);
}

SoundMenuItem* MenuFocus::getFocused() const { return shown_ ? dynamic_cast<SoundMenuItem*>(focused_.get()) : nullptr; }

SliderControl* MenuFocus::getFocusedSlider() const {
  return shown_ ? dynamic_cast<SliderControl*>(focused_.get()) : nullptr;
}

// focused_ is kept, so the next key can light the same button again if it is still there. Clearing
// keysInUse_ makes update() idle.
void MenuFocus::hide() {
  if (focused_) showLook(focused_.get(), false);
  shown_ = false;
  keysInUse_ = false;
}

// A hidden node cuts off its whole branch. A usable slider ends the descent as well, so its inner
// parts do not become targets of their own.
void MenuFocus::collect(Node* node) {
  if (!node->isVisible()) return;
  if (auto* button = dynamic_cast<SoundMenuItem*>(node); button && isPressable(button)) candidates_.push_back(node);
  if (auto* slider = dynamic_cast<SliderControl*>(node); slider && isUsableSlider(slider)) {
    candidates_.push_back(node);
    return;
  }
  for (const auto& child : node->getChildren()) collect(child.get());
}

// Comparing the root first means a new screen fails here even while the old button is still
// running.
bool MenuFocus::isStillThere(const Scope& scope) const {
  if (!focused_ || focusedRoot_.get() != scope.root || !isUnder(focused_.get(), scope.root)) return false;
  if (auto* slider = dynamic_cast<SliderControl*>(focused_.get())) return isUsableSlider(slider);
  return isPressable(dynamic_cast<SoundMenuItem*>(focused_.get()));
}

void MenuFocus::focusOn(Node* target) {
  if (focused_ && focused_.get() != target) showLook(focused_.get(), false);
  focused_ = target;
  if (target) {
    // Remembered because settle() needs the place after the button itself has gone.
    lastCentre_ = centreOf(target);
    showLook(target, true);
  }
}

bool MenuFocus::settle(const Scope& scope) {
  candidates_.clear();
  collect(scope.root);
  const bool sameScreen = focusedRoot_.get() == scope.root && hasLastCentre_;
  if (!sameScreen) {
    movedOnScreen_ = false;
    screenAge_ = 0;
  }
  focusedRoot_ = scope.root;
  // Nothing to land on yet. focusedRoot_ is already set, so buttons that appear later under this
  // root are found by another settle() from update().
  if (candidates_.empty()) {
    if (focused_) showLook(focused_.get(), false);
    focused_.reset();
    return false;
  }
  Node* best = nullptr;
  if (sameScreen) {
    // The button it was on went (a toggle pressed, a panel closed): the nearest one instead.
    float nearest = std::numeric_limits<float>::max();
    for (Node* c : candidates_) {
      const float d = (centreOf(c) - lastCentre_).length();
      if (d < nearest) nearest = d, best = c;
    }
  }
  if (!best) best = firstChoice(scope);
  focusOn(best);
  hasLastCentre_ = true;
  return true;
}

Node* MenuFocus::firstChoice(const Scope& scope) const {
  Node* best = nullptr;
  if (!scope.preferred.empty()) {
    for (Node* c : candidates_)
      if (auto* button = dynamic_cast<SoundMenuItem*>(c); button && button->getButtonName() == scope.preferred)
        best = c;
  }
  if (best) return best;
  // Reading order: the top row, then its leftmost.
  for (Node* c : candidates_) {
    if (!best) {
      best = c;
      continue;
    }
    const Vec2 a = centreOf(c), b = centreOf(best);
    // Half the smaller height is the tolerance for one row. With heights 40 and 60 it is 20: a
    // button 15 higher than the best shares its row and x decides, while one 25 higher wins
    // outright.
    const float row = 0.5f * std::min(c->getBoundingBox().size.height, best->getBoundingBox().size.height);
    if (a.y > b.y + row || (std::fabs(a.y - b.y) <= row && a.x < b.x)) best = c;
  }
  return best;
}

bool MenuFocus::move(MenuInput direction) {
  const Vec2 way = direction == MenuInput::Up     ? Vec2{0, 1}
                   : direction == MenuInput::Down ? Vec2{0, -1}
                   : direction == MenuInput::Left ? Vec2{-1, 0}
                                                  : Vec2{1, 0};
  candidates_.clear();
  collect(focusedRoot_.get());
  const Vec2 from = centreOf(focused_.get());
  // The nearest button that way, a step aside counting twice a step ahead.
  Node* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Node* c : candidates_) {
    if (c == focused_.get()) continue;
    const Vec2 d = centreOf(c) - from;
    const float ahead = d.x * way.x + d.y * way.y;
    // Buttons level with the focus are not "that way"; the margin of one unit keeps rounding from
    // making Up jump sideways.
    if (ahead <= 1.0f) continue;
    const float aside = std::fabs(d.x * way.y - d.y * way.x);
    // Going right, a button at offset (100, 0) scores 100 and one at (60, 30) scores 60 + 2 * 30 =
    // 120, so the straight one wins.
    const float score = ahead + 2.0f * aside;
    if (score < bestScore) bestScore = score, best = c;
  }
  if (best) focusOn(best);
  // Set even when no button lies that way: the key is still taken, and update() stops choosing for
  // the player.
  movedOnScreen_ = true;
  return true;
}

bool MenuFocus::handle(MenuInput input) {
  const Scope scope = finder_ ? finder_() : Scope{};
  if (!scope.root) {
    hide();
    return false;
  }
  if (input == MenuInput::Back) return false;
  keysInUse_ = true;
  if (!shown_ || !isStillThere(scope)) {
    // The first key shows where the focus is; the next one acts.
    shown_ = true;
    if (!isStillThere(scope))
      settle(scope);
    else
      showLook(focused_.get(), true);
    return true;
  }
  // Past this point focused_ is not null, as isStillThere() has just held. Up and Down fall
  // through to move(), so the keys can leave a slider.
  if (auto* slider = dynamic_cast<SliderControl*>(focused_.get())) {
    if (input == MenuInput::Left || input == MenuInput::Right) {
      slider->setValue(slider->getValue() + (input == MenuInput::Left ? -kSliderStep : kSliderStep));
      return true;
    }
    if (input == MenuInput::Press) return true;
  }
  if (input != MenuInput::Press) return move(input);
  auto* button = dynamic_cast<SoundMenuItem*>(focused_.get());
  if (!button) return true;
  movedOnScreen_ = true;
  // activate() may close the screen and drop the button; this reference keeps it alive for the
  // comparison after it.
  engine::RefPtr<Node> keep(button);
  // As a tap: the click and the pressed look, then the button's work.
  button->setFocused(false);
  button->selected();
  button->unselected();
  button->activate();
  if (focused_.get() == button && isStillThere(scope)) button->setFocused(true);
  return true;
}

void MenuFocus::update(float dt) {
  if (!keysInUse_ || !shown_) return;
  const Scope scope = finder_ ? finder_() : Scope{};
  if (!scope.root) {
    // A race under way: no look, but the next menu (the pause) shows the focus at once.
    if (focused_) showLook(focused_.get(), false);
    // shown_ and keysInUse_ stay set while the place is forgotten, so the next menu counts as a
    // new screen and gets its first choice.
    focused_.reset();
    focusedRoot_.reset();
    hasLastCentre_ = false;
    return;
  }
  if (!isStillThere(scope)) {
    settle(scope);
    return;
  }
  // A screen's buttons slide or drop in: until a key moves the focus, it goes where a first key
  // would have put it once they have arrived.
  if (!movedOnScreen_ && screenAge_ < kArrivalSeconds) {
    // The clock runs only on frames where the focus is still valid. While a screen has no
    // pressable button, settle() returns earlier, so the 1.5 seconds begin once there is something
    // to focus.
    screenAge_ += dt;
    candidates_.clear();
    collect(scope.root);
    if (Node* best = firstChoice(scope); best && best != focused_.get()) focusOn(best);
  }
}
