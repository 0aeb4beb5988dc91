#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-window node that cascades opacity and colour to its children.
class Layer : public Node {
public:
  static Layer* create();
  bool init() override;

protected:
  Layer() = default;
};

}  // namespace engine
