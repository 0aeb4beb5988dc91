#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director shows: a node the size of the window.
class Scene : public Node {
public:
  static Scene* create();
  bool init() override;

protected:
  Scene() = default;
};

}  // namespace engine
