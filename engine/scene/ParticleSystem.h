#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Random48.h"
#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class Dictionary;

// Point particles from a particle-definition property list (the common designer layout:
// maxParticles, duration, particleLifespan, speed, angle, gravityx/y, sizes, colours, texture...).
// Particles live in the emitter's own space and are drawn as one quad command.
class ParticleSystem : public Node {
public:
  enum class Mode { Gravity = 0, Radius = 1 };
  static constexpr float kDurationInfinity = -1.0f;
  // finishParticleSize of -1: keep the start size.
  static constexpr float kStartSizeEqualToEndSize = -1.0f;

  struct Definition {
    Mode mode = Mode::Gravity;
    int maxParticles = 0;
    float duration = kDurationInfinity;
    float emissionRate = 0;  // per second; 0 in the file means maxParticles / life
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;  // degrees, counter-clockwise from +x
    Vec2 sourcePosition, sourcePositionVar;
    float startSize = 0, startSizeVar = 0, endSize = kStartSizeEqualToEndSize, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    // Radius mode.
    float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    BlendFunc blend = BlendFunc::alphaNonPremultiplied();
    std::string textureFile;
  };

  // Null with a log line when the list is missing or unusable. A texture that cannot be loaded
  // is logged and the particles are drawn as plain coloured squares.
  static ParticleSystem* create(const std::string& plistFile);
  static ParticleSystem* createWithDefinition(const Definition& definition, Texture2D* texture);
  // Reads a definition; false with a log line naming the source and the bad key.
  static bool parseDefinition(const Dictionary* dict, const std::string& sourceName, Definition& out);

  bool initWithDefinition(const Definition& definition, Texture2D* texture);

  std::size_t getParticleCount() const { return particles_.size(); }
  bool isActive() const { return active_; }
  void stopSystem();
  void resetSystem();
  // Removes the node from its parent once it has stopped and its last particle died.
  void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
  const Definition& getDefinition() const { return definition_; }
  Texture2D* getTexture() const { return texture_.get(); }
  void setRandomSeed(long seed) { random_.setSeed(seed); }

  void onEnter() override;
  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& transform) override;

  struct Particle {
    Vec2 position;
    Vec2 direction;  // gravity mode: velocity
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
  };
  const std::vector<Particle>& getParticles() const { return particles_; }

protected:
  ParticleSystem() = default;

private:
  void addParticle();
  float randomMinus1To1();

  Definition definition_;
  RefPtr<Texture2D> texture_;
  std::vector<Particle> particles_;
  std::vector<Quad> quads_;
  Random48 random_{1};
  float emitCounter_ = 0;
  float elapsed_ = 0;
  bool active_ = true;
  bool autoRemoveOnFinish_ = false;
};

}  // namespace engine
