/*
 * Keeps a list of actions for each target node and steps them once per update, dropping those that
 * are done. Actions may add or remove others, or themselves, while they are stepped, so during an
 * update removal only marks entries and the lists keep their order. The marked entries, and
 * targets left without actions, are erased by purge once the loop is over. Outside an update, the
 * remove methods purge straight away.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
  for (const auto& element : elements_)
    if (element->target.get() == target) return element.get();
  return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  ENGINE_ASSERT(action && target, "addAction needs an action and a target");
  if (!action || !target) return;
  Element* element = find(target);
  if (!element) {
    elements_.push_back(std::make_unique<Element>());
    element = elements_.back().get();
    element->target = target;
    // Applies only to a target that is new here; one already listed keeps its own paused state.
    element->paused = paused;
  }
  for (Entry& entry : element->actions)
    if (entry.action.get() == action && !entry.removed) {
      // Adding an action that already runs on this target restarts it and makes no second entry.
      action->stop();
      action->startWithTarget(target);
      return;
    }
  // An action added during an update is marked fresh and gets its first step in the next one,
  // whatever its place in the list.
  element->actions.push_back(Entry{action, false, updating_});
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  for (auto& element : elements_)
    for (Entry& entry : element->actions)
      if (entry.action.get() == action && !entry.removed) {
        // Marked before stop is called, so a removal made from within stop skips this entry.
        entry.removed = needsPurge_ = true;
        action->stop();
      }
  if (!updating_) purge();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  if (Element* element = find(target))
    for (Entry& entry : element->actions)
      if (!entry.removed && entry.action->getTag() == tag) {
        entry.removed = needsPurge_ = true;
        entry.action->stop();
        // Only the first match goes; others with the same tag keep running.
        break;
      }
  if (!updating_) purge();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  if (Element* element = find(target))
    for (Entry& entry : element->actions)
      if (!entry.removed) {
        entry.removed = needsPurge_ = true;
        entry.action->stop();
      }
  if (!updating_) purge();
}

void ActionManager::removeAllActions() {
  for (auto& element : elements_)
    for (Entry& entry : element->actions)
      if (!entry.removed) {
        entry.removed = needsPurge_ = true;
        entry.action->stop();
      }
  if (!updating_) purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (Element* element = find(target))
    for (const Entry& entry : element->actions)
      if (!entry.removed && entry.action->getTag() == tag) return entry.action.get();
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const Element* element = find(target);
  if (!element) return 0;
  return static_cast<std::size_t>(
      std::count_if(element->actions.begin(), element->actions.end(), [](const Entry& e) { return !e.removed; }));
}

void ActionManager::pauseTarget(const Node* target) {
  if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
  if (Element* element = find(target)) element->paused = false;
}

void ActionManager::update(float dt) {
  updating_ = true;
  // Indexes and sizes are read afresh each time, because a step may append targets or actions and
  // move the vectors' storage.
  for (std::size_t e = 0; e < elements_.size(); ++e) {
    Element* element = elements_[e].get();
    if (element->paused) continue;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
      if (element->actions[i].removed || element->actions[i].fresh) continue;
      // Hold the action: its step may remove it, or its node, from us.
      RefPtr<Action> action = element->actions[i].action;
      action->step(dt);
      // Looked up again after the step, which may have grown the vector and left an earlier
      // reference dangling.
      Entry& entry = element->actions[i];
      // An action removed during its own step has been stopped already. The test follows the step,
      // so instant actions, which always report done, still run once.
      if (!entry.removed && action->isDone()) {
        action->stop();
        entry.removed = needsPurge_ = true;
      }
    }
  }
  // Cleared before purge, so removals made by destructors during the cleanup are purged at once.
  updating_ = false;
  // From the next update on, the actions added during this one are stepped like the rest.
  for (auto& element : elements_)
    for (Entry& entry : element->actions) entry.fresh = false;
  purge();
}

void ActionManager::purge() {
  // A target's list becomes empty only by erasing entries, so without a pending purge there is
  // nothing to look for.
  bool anyEmpty = false;
  if (needsPurge_) {
    for (auto& element : elements_) {
      std::erase_if(element->actions, [](const Entry& e) { return e.removed; });
      anyEmpty = anyEmpty || element->actions.empty();
    }
    needsPurge_ = false;
  }
  if (!anyEmpty) return;
  // Releasing a target may delete it, and its destructor may call back into us: detach first.
  std::vector<std::unique_ptr<Element>> finished;
  // Moving the pointer out leaves a null in elements_, which the next statement erases.
  for (auto& element : elements_)
    if (element->actions.empty()) finished.push_back(std::move(element));
  std::erase_if(elements_, [](const auto& e) { return !e; });
  // By now elements_ is consistent again, so calls coming back from a node's destructor find a
  // valid list.
  finished.clear();
}

}  // namespace engine
