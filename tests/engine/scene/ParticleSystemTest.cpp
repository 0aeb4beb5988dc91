/*
 * Particle definitions are written as property lists and run in tenth-second steps, and then the
 * live particles and the last frame's statistics are sampled. Most cases share one smoke
 * definition, so births, deaths, sizes and fading can be predicted from its numbers. A definition
 * that cannot work gives no system and a log line with its name. A missing texture or a non-finite
 * number is survivable, and the system is created all the same.
 */
#include "engine/scene/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawing/DrawingTest.h"

namespace engine {
namespace {

class ParticleSystemTest : public kestro::test::DrawingTest {
protected:
  void writeDefinition(const std::string& name, const std::string& extra) {
    dir.write(name, "<plist version=\"1.0\"><dict>" + extra + "</dict></plist>");
  }
  // std::to_string writes fixed notation with six decimals, so 1e12 reaches the file as
  // 1000000000000.000000 and not with an exponent.
  static std::string key(const char* k, double v) {
    return std::string("<key>") + k + "</key><real>" + std::to_string(v) + "</real>";
  }
  // Ten particles at most, two seconds each (five a second), falling, shrinking, fading.
  std::string smoke(double duration) {
    return key("maxParticles", 10) + key("duration", duration) + key("particleLifespan", 2) + key("speed", 0) +
           key("gravityx", 0) + key("gravityy", -100) + key("startParticleSize", 10) + key("finishParticleSize", 0) +
           key("startColorAlpha", 1) + key("finishColorAlpha", 0) +
           "<key>textureFileName</key><string>smoke.png</string>";
  }
};

TEST_F(ParticleSystemTest, CountRisesToTheCapThenDrainsAfterTheDuration) {
  // The image lies in fx/ while the definition names it without a directory, so it has to be found
  // beside the definition.
  writePng("fx/smoke.png", 4, 4);
  writeDefinition("fx/smoke.plist", smoke(3));
  ParticleSystem* system = ParticleSystem::create("fx/smoke.plist");
  ASSERT_NE(system, nullptr);
  // The definition gives no rate; it follows from 10 particles over a lifespan of 2 seconds.
  EXPECT_FLOAT_EQ(system->getDefinition().emissionRate, 5.0f);
  EXPECT_NE(system->getTexture(), nullptr);
  RefPtr<ParticleSystem> keep(system);  // outlives its removal
  system->setAutoRemoveOnFinish(true);
  scene->addChild(system);

  struct Sample {
    double at;
    std::size_t low, high;
  };
  double t = 0;
  // At 1.0 about five have been born, and by 2.9 births and deaths balance near 5 * 2 = 10.
  // Emission ends at 3, so at 3.5 the living were born between 1.5 and 3, about 7.5 of them. The
  // last die by 5. The ranges allow for the coarse steps.
  for (const Sample& s : std::vector<Sample>{{1.0, 4, 6}, {2.9, 9, 10}, {3.5, 7, 8}, {5.5, 0, 0}}) {
    // Ten additions of 0.1 come to slightly less than 1, so without the margin the loop would take
    // one step too many.
    while (t < s.at - 1e-6) {
      driver.step(0.1f);
      t += 0.1;
    }
    SCOPED_TRACE(s.at);
    EXPECT_GE(system->getParticleCount(), s.low);
    EXPECT_LE(system->getParticleCount(), s.high);
  }
  EXPECT_FALSE(system->isActive());
  EXPECT_EQ(system->getParent(), nullptr);  // removed once finished
}

TEST_F(ParticleSystemTest, ParticlesFallShrinkFadeAndDrawAsOneCommand) {
  writePng("smoke.png", 4, 4);
  writeDefinition("smoke.plist", smoke(-1));
  ParticleSystem* system = ParticleSystem::create("smoke.plist");
  ASSERT_NE(system, nullptr);
  system->setPosition(500, 500);
  scene->addChild(system);
  for (int i = 0; i < 10; ++i) driver.step(0.1f);

  // The oldest particle has lived about one second of its two.
  float lowest = 0, smallest = 10, faintest = 1;
  for (const auto& p : system->getParticles()) {
    lowest = std::min(lowest, p.position.y);
    smallest = std::min(smallest, p.size);
    faintest = std::min(faintest, p.color.a);
  }
  // Under a gravity of -100 a second's fall is about 50, so 30 leaves room for step size and age.
  // The system stands at y 500, so this position is relative to it.
  EXPECT_LT(lowest, -30.0f);
  // Half of its life takes the oldest particle from size 10 to 5 and from alpha 1 to 0.5.
  EXPECT_NEAR(smallest, 5.0f, 1.0f);
  EXPECT_NEAR(faintest, 0.5f, 0.1f);

  const auto& stats = renderer.getLastFrameStats();
  EXPECT_EQ(stats.commands, 1u);
  EXPECT_EQ(stats.quads, system->getParticleCount());
  EXPECT_LT(renderer.getLastFrameQuads()[0].bl.position.y, 500.0f);
}

TEST_F(ParticleSystemTest, UnusableDefinitions) {
  writeDefinition("none.plist", key("particleLifespan", 1));
  writeDefinition("dead.plist", key("maxParticles", 5));
  writeDefinition("mode.plist", key("maxParticles", 5) + key("particleLifespan", 1) + key("emitterType", 7));
  writeDefinition("huge.plist", key("maxParticles", 1e12) + key("particleLifespan", 1));
  // In turn these lack a particle limit, lack a lifespan, give an emitter type that is refused,
  // ask for far too many particles, and do not exist.
  for (const char* name : {"none.plist", "dead.plist", "mode.plist", "huge.plist", "missing.plist"}) {
    SCOPED_TRACE(name);
    logged.clear();
    EXPECT_EQ(ParticleSystem::create(name), nullptr);
    EXPECT_TRUE(loggedContaining(name));
  }
  // A missing texture still gives smoke, as plain squares.
  writeDefinition("untextured.plist", smoke(-1));
  // The texture is looked for before this test writes smoke.png further down. Moving that write up
  // would make the null check fail.
  ParticleSystem* plain = ParticleSystem::create("untextured.plist");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->getTexture(), nullptr);

  // Numbers that are not finite floats take their defaults instead of reaching a colour byte.
  writePng("smoke.png", 4, 4);
  // 1e39 fits a double but not a float, and the red value is a string element, so text that stands
  // for a number is checked as well.
  const char* odd[] = {"<key>finishColorBlue</key><real>NaN</real>", "<key>startColorRed</key><string>nan</string>",
                       "<key>startParticleSize</key><real>1e39</real>", "<key>speed</key><real>-inf</real>",
                       "<key>finishColorAlpha</key><real>inf</real>"};
  for (const char* extra : odd) {
    SCOPED_TRACE(extra);
    logged.clear();
    // The odd entry comes last, after smoke's own, so for startParticleSize, speed and
    // finishColorAlpha the key occurs twice with the bad value second.
    writeDefinition("odd.plist", smoke(-1) + extra);
    ParticleSystem* system = ParticleSystem::create("odd.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(loggedContaining("is not a finite number"));
    scene->addChild(system);
    // Half a second at five a second gives about two particles, enough for the loop below to have
    // something to look at.
    for (int i = 0; i < 5; ++i) driver.step(0.1f);
    for (const auto& p : system->getParticles()) {
      EXPECT_TRUE(std::isfinite(p.color.b) && std::isfinite(p.color.r) && std::isfinite(p.size));
      EXPECT_TRUE(std::isfinite(p.position.x));
    }
    system->removeFromParent();
  }
}

}  // namespace
}  // namespace engine
