/*
 * Simulates and draws particles whose settings come from a Definition, read from a plist or handed
 * in directly. parseDefinition validates the file's values. addParticle draws random start and end
 * values for a particle and turns them into rates per second, so that update can advance colour,
 * size and spin by adding rate times dt. update emits up to maxParticles, moves the living and
 * drops the dead, and draw turns the survivors into one batch of quads. Updates begin once onEnter
 * has scheduled them.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/platform/PlistReader.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TextureCache.h"

namespace engine {
namespace {

constexpr int kMaxParticles = 100000;
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

// A value that is not a finite float (NaN, inf, 1e39) takes the fallback: NaN passes every clamp
// and ends as an undefined conversion to a colour byte or a count.
float number(const Dictionary* d, const char* key, float fallback = 0) {
  const double value = PlistReader::numberFor(d, key, fallback);
  if (std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max()) return static_cast<float>(value);
  logWarning("ParticleSystem: \"%s\" %g is not a finite number; using %g", key, value, static_cast<double>(fallback));
  return fallback;
}

Color4F color(const Dictionary* d, const std::string& prefix, Color4F fallback) {
  return {number(d, (prefix + "Red").c_str(), fallback.r), number(d, (prefix + "Green").c_str(), fallback.g),
          number(d, (prefix + "Blue").c_str(), fallback.b), number(d, (prefix + "Alpha").c_str(), fallback.a)};
}

// GL's blend factors: zero, one, and 0x0300 (source colour) to 0x0308 (source alpha saturate).
std::uint32_t blendFactor(const Dictionary* d, const char* key, std::uint32_t fallback, const std::string& source) {
  const double value = PlistReader::numberFor(d, key, fallback);
  // Comparing as a double keeps odd values out of the cast: NaN fails each comparison, and 770.5
  // fails the floor test.
  if (value == 0 || value == 1 || (value >= 0x0300 && value <= 0x0308 && value == std::floor(value)))
    return static_cast<std::uint32_t>(value);
  logWarning("ParticleSystem: %s: \"%s\" %g is not a blend factor; using the default", source.c_str(), key, value);
  return fallback;
}

// Keeps the trailing slash so that a file name can be appended: "fx/fire.plist" gives "fx/", and a
// path without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::uint8_t toByte(float channel) {
  if (!(channel > 0)) return 0;  // NaN too
  // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128.0 and then 128, while 1.0 becomes 255.5
  // and then 255, so the cast stays in range.
  return static_cast<std::uint8_t>(std::min(channel, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

bool ParticleSystem::parseDefinition(const Dictionary* d, const std::string& source, Definition& out) {
  if (!d) return false;
  // Filled in a local and moved to out at the end, so a rejected definition leaves the caller's
  // value untouched.
  Definition def;
  // Checked as doubles: a wild value must not reach an integer conversion.
  const double maxParticles = PlistReader::numberFor(d, "maxParticles");
  // Written as a negated range so that NaN is rejected too. A fraction is cut off afterwards:
  // 100.7 gives 100.
  if (!(maxParticles >= 1 && maxParticles <= kMaxParticles)) {
    logError("ParticleSystem: %s: \"maxParticles\" must be 1 to %d, is %g", source.c_str(), kMaxParticles,
             maxParticles);
    return false;
  }
  def.maxParticles = static_cast<int>(maxParticles);
  const double mode = PlistReader::numberFor(d, "emitterType");
  if (mode != 0 && mode != 1) {
    logError("ParticleSystem: %s: unknown \"emitterType\" %g", source.c_str(), mode);
    return false;
  }
  def.mode = mode == 0 ? Mode::Gravity : Mode::Radius;
  def.duration = number(d, "duration", kDurationInfinity);
  def.life = number(d, "particleLifespan");
  def.lifeVar = number(d, "particleLifespanVariance");
  // A life of 0 with a positive variance is accepted, since some particles then live; addParticle
  // raises negative results to 0.
  if (def.life <= 0 && def.lifeVar <= 0) {
    logError("ParticleSystem: %s: \"particleLifespan\" must be positive", source.c_str());
    return false;
  }
  def.emissionRate = number(d, "emissionRate");
  // Without a usable rate, picks one that keeps the system about full: 200 particles living 2
  // seconds give 100 per second. The lower limit on life avoids a division by zero, and update
  // needs a positive rate for its interval.
  if (def.emissionRate <= 0) def.emissionRate = def.maxParticles / std::max(def.life, 1e-3f);
  def.angle = number(d, "angle");
  def.angleVar = number(d, "angleVariance");
  def.sourcePosition = {number(d, "sourcePositionx"), number(d, "sourcePositiony")};
  def.sourcePositionVar = {number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey")};
  def.startSize = number(d, "startParticleSize");
  def.startSizeVar = number(d, "startParticleSizeVariance");
  // The fallback is a marker and not a size: it tells addParticle to keep the size constant.
  def.endSize = number(d, "finishParticleSize", kStartSizeEqualToEndSize);
  def.endSizeVar = number(d, "finishParticleSizeVariance");
  def.startSpin = number(d, "rotationStart");
  def.startSpinVar = number(d, "rotationStartVariance");
  def.endSpin = number(d, "rotationEnd");
  def.endSpinVar = number(d, "rotationEndVariance");
  def.startColor = color(d, "startColor", {1, 1, 1, 1});
  def.startColorVar = color(d, "startColorVariance", {0, 0, 0, 0});
  def.endColor = color(d, "finishColor", def.startColor);
  def.endColorVar = color(d, "finishColorVariance", {0, 0, 0, 0});
  def.gravity = {number(d, "gravityx"), number(d, "gravityy")};
  def.speed = number(d, "speed");
  def.speedVar = number(d, "speedVariance");
  def.radialAccel = number(d, "radialAcceleration");
  def.radialAccelVar = number(d, "radialAccelVariance");
  def.tangentialAccel = number(d, "tangentialAcceleration");
  def.tangentialAccelVar = number(d, "tangentialAccelVariance");
  // Radius mode moves from maxRadius to minRadius over a particle's life, so the file's maximum is
  // the start value here.
  def.startRadius = number(d, "maxRadius");
  def.startRadiusVar = number(d, "maxRadiusVariance");
  def.endRadius = number(d, "minRadius");
  def.endRadiusVar = number(d, "minRadiusVariance");
  def.rotatePerSecond = number(d, "rotatePerSecond");
  def.rotatePerSecondVar = number(d, "rotatePerSecondVariance");
  def.blend.src = blendFactor(d, "blendFuncSource", def.blend.src, source);
  def.blend.dst = blendFactor(d, "blendFuncDestination", def.blend.dst, source);
  def.textureFile = PlistReader::stringFor(d, "textureFileName");
  out = std::move(def);
  return true;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  Dictionary* dict = PlistReader::dictionaryWithContentsOfFile(plistFile);
  if (!dict) return nullptr;
  Definition def;
  if (!parseDefinition(dict, plistFile, def)) return nullptr;
  Texture2D* texture = nullptr;
  if (def.textureFile.empty()) {
    logWarning("ParticleSystem: %s names no \"textureFileName\"; drawing plain squares", plistFile.c_str());
  } else {
    // Texture names are relative to the plist's own folder: "spark.png" named by "fx/fire.plist"
    // becomes "fx/spark.png".
    def.textureFile = directoryOf(plistFile) + def.textureFile;
    texture = TextureCache::getInstance().addImage(def.textureFile);
    // A texture that fails to load doesn't stop creation: null is passed on, and draw then picks
    // the shader without a texture.
    if (!texture) logWarning("ParticleSystem: %s: drawing plain squares without its texture", plistFile.c_str());
  }
  return createWithDefinition(def, texture);
}

ParticleSystem* ParticleSystem::createWithDefinition(const Definition& definition, Texture2D* texture) {
  auto* system = new ParticleSystem();
  return autoreleaseIfInitialised(system, system->initWithDefinition(definition, texture));
}

bool ParticleSystem::initWithDefinition(const Definition& definition, Texture2D* texture) {
  // createWithDefinition doesn't go through parseDefinition, so the count is checked again before
  // the casts below; a negative one would turn into a huge reservation.
  if (definition.maxParticles <= 0) {
    logError("ParticleSystem: a system needs room for at least one particle");
    return false;
  }
  definition_ = definition;
  texture_ = texture;
  particles_.reserve(static_cast<std::size_t>(definition.maxParticles));
  quads_.reserve(static_cast<std::size_t>(definition.maxParticles));
  setAnchorPoint({0, 0});
  resetSystem();
  return true;
}

void ParticleSystem::onEnter() {
  // The base call sets running_, so it has to come first for the update to be scheduled unpaused.
  Node::onEnter();
  scheduleUpdate();
}

// Ends emission alone; particles already alive go on until they expire. Emitting again takes a
// call to resetSystem, which also drops the live ones.
void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = definition_.duration;
  emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  particles_.clear();
}

// Stretches a draw x to 2x - 1, so 0.25 becomes -0.5 and base + variance * result can fall on
// either side of the base.
float ParticleSystem::randomMinus1To1() { return static_cast<float>(random_.nextDouble() * 2.0 - 1.0); }

void ParticleSystem::addParticle() {
  const Definition& d = definition_;
  Particle& p = particles_.emplace_back();
  p.timeToLive = std::max(0.0f, d.life + d.lifeVar * randomMinus1To1());
  p.position = {d.sourcePosition.x + d.sourcePositionVar.x * randomMinus1To1(),
                d.sourcePosition.y + d.sourcePositionVar.y * randomMinus1To1()};

  const auto vary = [&](const Color4F& base, const Color4F& var) {
    return Color4F{std::clamp(base.r + var.r * randomMinus1To1(), 0.0f, 1.0f),
                   std::clamp(base.g + var.g * randomMinus1To1(), 0.0f, 1.0f),
                   std::clamp(base.b + var.b * randomMinus1To1(), 0.0f, 1.0f),
                   std::clamp(base.a + var.a * randomMinus1To1(), 0.0f, 1.0f)};
  };
  const Color4F start = vary(d.startColor, d.startColorVar);
  const Color4F end = vary(d.endColor, d.endColorVar);
  // A particle born dead still needs finite deltas.
  const float life = std::max(p.timeToLive, 1e-6f);
  p.color = start;
  // Each rate is the change divided by the life: red going from 1 to 0 over 2 seconds gives -0.5
  // per second.
  p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                  (end.a - start.a) / life};

  const float startSize = std::max(0.0f, d.startSize + d.startSizeVar * randomMinus1To1());
  p.size = startSize;
  if (d.endSize == kStartSizeEqualToEndSize) {
    p.deltaSize = 0;
  } else {
    const float endSize = std::max(0.0f, d.endSize + d.endSizeVar * randomMinus1To1());
    p.deltaSize = (endSize - startSize) / life;
  }
  const float startSpin = d.startSpin + d.startSpinVar * randomMinus1To1();
  const float endSpin = d.endSpin + d.endSpinVar * randomMinus1To1();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / life;

  const float angle = (d.angle + d.angleVar * randomMinus1To1()) * kDegreesToRadians;
  if (d.mode == Mode::Gravity) {
    const float speed = d.speed + d.speedVar * randomMinus1To1();
    p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = d.radialAccel + d.radialAccelVar * randomMinus1To1();
    p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVar * randomMinus1To1();
  } else {
    const float startRadius = d.startRadius + d.startRadiusVar * randomMinus1To1();
    const float endRadius = d.endRadius + d.endRadiusVar * randomMinus1To1();
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) / life;
    p.angle = angle;
    // Held in radians per second, because update adds it straight to the angle, which is in
    // radians too.
    p.degreesPerSecond = (d.rotatePerSecond + d.rotatePerSecondVar * randomMinus1To1()) * kDegreesToRadians;
  }
}

void ParticleSystem::update(float dt) {
  if (dt < 0) dt = 0;
  const Definition& d = definition_;
  if (active_) {
    const float interval = 1.0f / d.emissionRate;
    // Time is banked and spent one interval at a time, so the rate doesn't depend on the frame
    // rate: at 100 per second, a step of 0.025 emits two particles and carries 0.005 over.
    if (particles_.size() < static_cast<std::size_t>(d.maxParticles)) emitCounter_ += dt;
    while (particles_.size() < static_cast<std::size_t>(d.maxParticles) && emitCounter_ >= interval) {
      addParticle();
      emitCounter_ -= interval;
    }
    // Full: no backlog builds up to burst out later.
    if (particles_.size() >= static_cast<std::size_t>(d.maxParticles)) emitCounter_ = 0;
    elapsed_ += dt;
    if (d.duration != kDurationInfinity && d.duration < elapsed_) stopSystem();
  }

  // Particles emitted above are aged by the full dt as well, so one whose life is no longer than
  // the step is dropped before it is drawn.
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // Order among particles does not matter; swap-remove keeps this allocation-free.
      p = particles_.back();
      particles_.pop_back();
      // The index stays put, because the slot now holds the former last particle, which hasn't
      // been updated yet.
      continue;
    }
    if (d.mode == Mode::Gravity) {
      Vec2 radial;
      // At the origin there is no outward direction and the length is 0, so the division is
      // skipped. Below, the tangent is the outward direction turned a quarter counter-clockwise:
      // (1, 0) gives (0, 1).
      if (p.position.x != 0 || p.position.y != 0) radial = p.position / p.position.length();
      const Vec2 tangential{-radial.y, radial.x};
      const Vec2 accel = d.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
      // Velocity changes before position, so the new speed acts within the same step: from rest,
      // gravity y -100 and dt 0.1 give a speed of -10 and a move of -1.
      p.direction += accel * dt;
      p.position += p.direction * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // The minus signs put the particle opposite its angle: angle 0 with radius 10 gives (-10,
      // 0), measured from the node's origin.
      p.position = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
    // Removal may drop the last counted reference, so this one keeps the system alive until the
    // block ends.
    RefPtr<ParticleSystem> keep(this);
    removeFromParent();
  }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
  if (particles_.empty()) return;
  quads_.clear();
  const Color3B tint = getDisplayedColor();
  const float opacity = getDisplayedOpacity() / 255.0f;
  for (const Particle& p : particles_) {
    const float half = p.size * 0.5f;
    // Applied from right to left: a corner is turned about the particle's centre, moved to the
    // particle's position, then carried through the node's transform.
    const AffineTransform local = transform * AffineTransform::translation(p.position.x, p.position.y) *
                                  AffineTransform::rotationClockwise(p.rotation);
    // Particle colours run from 0 to 1 and the tint from 0 to 255, hence the division: red 0.5
    // under tint 128 is about 0.251 and becomes byte 64.
    const Color4B c{toByte(p.color.r * tint.r / 255.0f), toByte(p.color.g * tint.g / 255.0f),
                    toByte(p.color.b * tint.b / 255.0f), toByte(p.color.a * opacity)};
    Quad& q = quads_.emplace_back();
    q.bl = {local.apply({-half, -half}), c, 0, 1};
    q.br = {local.apply({half, -half}), c, 1, 1};
    q.tl = {local.apply({-half, half}), c, 0, 0};
    q.tr = {local.apply({half, half}), c, 1, 0};
  }
  renderer.addQuads(getGlobalZOrder(), texture_.get(), definition_.blend, quads_.data(), quads_.size(),
                    texture_ ? ShaderProgram::PositionTextureColor : ShaderProgram::PositionColor);
}

}  // namespace engine
