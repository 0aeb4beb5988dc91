#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class Node;

// Steps every running action once per frame. Targets are retained while they have actions,
// so an action's callback may remove its own node safely.
class ActionManager final {
public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Adding an action that is already running restarts it.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, const Node* target);
  void removeAllActionsFromTarget(const Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);

  // Actions added during an update first step in the next one.
  void update(float dt);

private:
  struct Entry {
    RefPtr<Action> action;
    bool removed = false;
    bool fresh = false;
  };
  struct Element {
    RefPtr<Node> target;
    std::vector<Entry> actions;
    bool paused = false;
  };
  Element* find(const Node* target) const;
  void purge();

  std::vector<std::unique_ptr<Element>> elements_;
  bool updating_ = false;
  bool needsPurge_ = false;
};

}  // namespace engine
