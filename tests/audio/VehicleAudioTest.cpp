/*
 * Checks how a truck turns wheel rates, pedals and speed into engine sound, and when it plays its
 * one-off noises. Each test runs in a loaded race world, where the fixture makes a truck's sound
 * whose random draws the test decides. The drive helper feeds readings in and runs the engine
 * model, whose results are read from the getters and from the calls the null engine recorded. The
 * model moves on every update but sends only every tenth, counted over all trucks together, so the
 * fixture resets that shared counter before each test.
 */
#include "vehicle/VehicleAudio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AudioGameTest.h"
#include "engine/base/RefPtr.h"
#include "game/KestroGameManager.h"
#include "interfaces/GameMode.h"

namespace {

using engine::AudioCall;
using testing::ElementsAre;

// A truck's sound in a race world of the running game, heard through the null engine.
class VehicleAudioTest : public kestro::test::AudioGameTest {
protected:
  void SetUp() override {
    AudioGameTest::SetUp();
    loadWorld("0_1");
    ASSERT_EQ(manager->getGameMode(), GameModeRace);
    // The counter outlives a single truck. Reset, it makes the next update number 1, which is one
    // that gets sent, so tests can expect a call from their first drive.
    VehicleAudio::resetSharedUpdateCounter();
    sound = makeSound();
    // Loading the world has recorded calls of its own, which must not mix with those of the test.
    audio.clearCalls();
  }

  // Draws come from the test: the next one is `draw` and every request is noted.
  engine::RefPtr<VehicleAudio> makeSound() {
    engine::RefPtr<VehicleAudio> made = VehicleAudio::createWithVehicleNumber(1);
    made->setGameManager(manager);
    // The lambda reads draw when it is called, so a test can change the answer after the sound has
    // been made.
    made->setRandomInRange([this](int min, int max) {
      ranges.emplace_back(min, max);
      return draw;
    });
    scene->addChild(made.get());
    return made;
  }

  // Drives as the truck does each frame, then runs the engine model `times` times.
  void drive(float front, float rear, float gas, float brake, float parking, float speed, int times = 1) {
    // All readings are set before the update that uses them. In a race, setGasOn plays a vroom by
    // itself when the pedal goes down, so tests that use the gas filter the calls by kind or clear
    // them.
    for (int i = 0; i < times; ++i) {
      sound->setFrontWheelRPM(front);
      sound->setRearWheelRPM(rear);
      sound->setGasOn(gas);
      sound->setBrakeOn(brake);
      sound->setParkingBrakeOn(parking);
      sound->setVehicleSpeed(speed);
      sound->updateVehicleSounds(1.0f / 60);
    }
  }

  std::vector<std::string> effectsPlayed() const { return callsOf(AudioCall::Op::PlayEffect); }

  engine::RefPtr<VehicleAudio> sound;
  int draw = 1;
  std::vector<std::pair<int, int>> ranges;
};

TEST_F(VehicleAudioTest, EngineLoopStartsWithTopPriorityAndStopsOnce) {
  sound->startVehicleEngine();
  EXPECT_EQ(sound->getEngineState(), 1);
  const unsigned id = sound->getEngineSoundId();
  EXPECT_TRUE(audio.isEffectPlaying(id));
  sound->stopVehicleEngine();
  // The second stop must send nothing: the exact list below holds a single stopEffect.
  sound->stopVehicleEngine();
  EXPECT_THAT(
      audio.getCallStrings(),
      ElementsAre("playEffect(atv.wav, loop=1, pitch=0.2, pan=0, gain=0.2) -> " + std::to_string(id),
                  "setEffectPriority(" + std::to_string(id) + ", 4e+06)", "stopEffect(" + std::to_string(id) + ")"));
  EXPECT_EQ(sound->getEngineState(), 0);
  EXPECT_EQ(sound->getEngineSoundId(), VehicleAudio::kNoEngineSound);

  // Started twice, one loop plays, not two.
  sound->startVehicleEngine();
  const unsigned first = sound->getEngineSoundId();
  // Starting again has to stop the first loop, whose id would otherwise be lost with the loop
  // still playing.
  sound->startVehicleEngine();
  EXPECT_FALSE(audio.isEffectPlaying(first));
  EXPECT_TRUE(audio.isEffectPlaying(sound->getEngineSoundId()));
}

TEST_F(VehicleAudioTest, WithTheEngineOffCrashesAreSilentAndTheModelRestsUntouched) {
  drive(-30, -30, 1, 0, 0, 60, 5);
  // The gas pressed above plays its vroom even with the engine off, so the record is emptied
  // before the crash is tried.
  audio.clearCalls();
  sound->playCrashSound();
  EXPECT_TRUE(audio.getCalls().empty());
  EXPECT_FLOAT_EQ(sound->getEnginePitch(), VehicleAudio::kBasePitch);
  EXPECT_TRUE(ranges.empty()) << "no draw for a crash that makes no sound";

  // Running, it draws one of six crashes.
  sound->startVehicleEngine();
  audio.clearCalls();
  // The draw is the number in the file name, so 4 must play crash4.wav.
  draw = 4;
  sound->playCrashSound();
  EXPECT_THAT(effectsPlayed(),
              ElementsAre(testing::StartsWith("playEffect(crash4.wav, loop=0, pitch=1, pan=0, gain=1)")));
  EXPECT_THAT(ranges, ElementsAre(std::pair(1, 6)));
}

TEST_F(VehicleAudioTest, VroomOncePerPressAndOnlyInRaces) {
  struct Case {
    const char* world;
    std::vector<float> gas;
    int vrooms;
  };
  // A press above 0.5 plays if the pedal is armed, and a value below 0.5 arms it again. For 0.6,
  // 0.4, 0.6 that is play, arm, play, which makes two.
  const std::vector<Case> cases = {
      {"0_1", {1, 1, 1}, 1},           // held: once
      {"0_1", {1, 0, 1}, 2},           // released and pressed again
      {"0_1", {0.6f, 0.4f, 0.6f}, 2},  // 0.5 is the line
      {"0_1", {1, 0.5f, 1}, 1},        // exactly 0.5 does not re-arm
      {"0_1", {0.5f, 0.5f}, 0},        // nor play
      {"0_8", {1, 0, 1}, 2},           // cash-bonus races too
      {"menu", {1, 0, 1}, 0},          // never outside a race
      {"garage", {1, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    loadWorld(c.world);
    // A new truck starts armed, so no case inherits a held pedal from the one before.
    engine::RefPtr<VehicleAudio> fresh = makeSound();
    audio.clearCalls();
    for (float gas : c.gas) fresh->setGasOn(gas);
    const auto played = effectsPlayed();
    EXPECT_EQ(static_cast<int>(played.size()), c.vrooms) << c.world << " " << testing::PrintToString(c.gas);
    for (const auto& call : played)
      EXPECT_THAT(call, testing::StartsWith("playEffect(vroom.wav, loop=0, pitch=0.7, pan=0, gain=0.4)"));
    // The pedal value is stored whether or not it made a sound, also outside races.
    EXPECT_FLOAT_EQ(fresh->getGasOn(), c.gas.back());
  }
}

TEST_F(VehicleAudioTest, EngineRevsOnGasAtSpeedOrBackingOnTheBrake) {
  struct Case {
    float front, rear, gas, brake, parking, speed;
    int state;
  };
  const float revs = VehicleAudio::kRevvingSpeed;
  // Two things rev the engine to state 2: gas from kRevvingSpeed upwards, and the brake above 0.5
  // with both wheel rates positive and the parking brake off. A speed 0.1 too low, no gas, the
  // parking brake, wheels turning opposite ways or a brake of exactly 0.5 leave it idling in state
  // 1.
  for (const Case c : {Case{-30, -30, 1, 0, 0, revs, 2}, Case{-30, -30, 1, 0, 0, revs - 0.1f, 1},
                       Case{-30, -30, 0, 0, 0, 60, 1}, Case{5, 5, 0, 1, 0, 5, 2}, Case{5, 5, 0, 1, 1, 5, 1},
                       Case{5, -5, 0, 1, 0, 5, 1}, Case{5, 5, 0, 0.5f, 0, 5, 1}}) {
    sound->startVehicleEngine();
    drive(c.front, c.rear, c.gas, c.brake, c.parking, c.speed);
    EXPECT_EQ(sound->getEngineState(), c.state) << c.front << " " << c.rear << " gas " << c.gas << " brake " << c.brake
                                                << "/" << c.parking << " at " << c.speed;
  }
}

TEST_F(VehicleAudioTest, RevvingFollowsWheelsAndSpeedAndIdlingSettlesBack) {
  sound->startVehicleEngine();
  const unsigned id = sound->getEngineSoundId();
  audio.clearCalls();
  // Wheels and speed both at their highest so far: full range plus a fifteenth.
  drive(-30, -30, 1, 0, 0, 100);
  // The pitch is 1.25 times the share of the best wheel rate, plus 0.5, plus a fifteenth of the
  // share of the best speed. With both shares at 1 this is 1.81667.
  EXPECT_NEAR(sound->getEnginePitch(), 1.25 + 0.5 + 1.0 / 15, 1e-6);
  EXPECT_NEAR(sound->getEngineVolume(), 0.3 + 0.2, 1e-6);
  EXPECT_NEAR(sound->getEngineLoopVolume(), 0.01, 1e-6);
  // The player's 0.5 and the fixed 0.7 scale what is sent.
  EXPECT_THAT(callsOf(AudioCall::Op::SetEffectPitch),
              ElementsAre("setEffectPitch(" + std::to_string(id) + ", 1.81667)"));
  // The loop volume of 0.01 times 0.5 times 0.7 gives the 0.0035 sent.
  EXPECT_THAT(callsOf(AudioCall::Op::SetEffectVolume),
              ElementsAre("setEffectVolume(" + std::to_string(id) + ", 0.0035)"));

  // Half the best wheel rate and speed after that.
  drive(-15, -15, 1, 0, 0, 50);
  // The bests stay at 30 and 100, so 15 and 50 are shares of one half. The volume gain halves as
  // well, from 0.2 to 0.1. This second update is not sent, but the model has still moved.
  EXPECT_NEAR(sound->getEnginePitch(), 0.625 + 0.5 + 0.5 / 15, 1e-6);
  EXPECT_NEAR(sound->getEngineVolume(), 0.6, 1e-6);
  drive(-15, -15, 1, 0, 0, 50, 200);
  // The volume stops at 1 however long the revving lasts.
  EXPECT_FLOAT_EQ(sound->getEngineVolume(), 1.0f);
  EXPECT_NEAR(sound->getEngineLoopVolume(), 0.8, 1e-6) << "the loop rises to its ceiling";

  // Let go: the pitch falls 0.01 a call to its base, the loop settles at 0.1.
  drive(0, 0, 0, 0, 0, 0);
  EXPECT_NEAR(sound->getEnginePitch(), 0.625 + 0.5 + 0.5 / 15 - 0.01, 1e-5);
  EXPECT_NEAR(sound->getEngineVolume(), 0.999, 1e-6);
  // Falling by 0.001 a call, the volume needs 700 calls from 1 to 0.3, so 1000 are enough. The
  // tolerance below allows for one step past the floor.
  drive(0, 0, 0, 0, 0, 0, 1000);
  EXPECT_FLOAT_EQ(sound->getEnginePitch(), VehicleAudio::kBasePitch);
  EXPECT_FLOAT_EQ(sound->getEngineLoopVolume(), 0.1f) << "and stays there instead of see-sawing";
  EXPECT_NEAR(sound->getEngineVolume(), 0.3, 0.0011);
}

TEST_F(VehicleAudioTest, EveryTruckReachesTheTopOfTheRangeAtItsTopSpeed) {
  // The governed top wheel rates of the slowest and the fastest truck, wheels of radius 38.5: the
  // pitch at the top is the full range plus a fifteenth, as it was in the world the model was set in.
  for (const float rate : {22.6f, 25.7f}) {
    sound = makeSound();
    sound->startVehicleEngine();
    // Speed is wheel rate times radius: 22.6 times 38.5 is about 870, and 25.7 times 38.5 about
    // 989. Both trucks must reach the same pitch, since each is measured against its own best.
    drive(-rate, -rate, 1, 0, 0, rate * 38.5f);
    EXPECT_NEAR(sound->getEnginePitch(), 1.25 + 0.5 + 1.0 / 15, 1e-5) << rate;
  }
}

TEST_F(VehicleAudioTest, PitchSentIsCappedAtTwoWhileTheStoredPitchIsNot) {
  sound->startVehicleEngine();
  const unsigned id = sound->getEngineSoundId();
  // One idle update takes 0.01 off the stored 2.6. The resulting 2.59 is kept, and only the value
  // sent is cut to 2.
  sound->setEnginePitch(2.6f);
  audio.clearCalls();
  drive(0, 0, 0, 0, 0, 0);
  EXPECT_NEAR(sound->getEnginePitch(), 2.59, 1e-6);
  EXPECT_EQ(callsOf(AudioCall::Op::SetEffectPitch),
            std::vector<std::string>{"setEffectPitch(" + std::to_string(id) + ", 2)"});
}

TEST_F(VehicleAudioTest, OnlyEveryTenthUpdateOfAnyTruckReachesTheSound) {
  sound->startVehicleEngine();
  engine::RefPtr<VehicleAudio> other = makeSound();
  other->startVehicleEngine();
  audio.clearCalls();
  // Both trucks write to one record, so calls are told apart by the id of their engine loop.
  auto sentTo = [this](unsigned id) {
    int count = 0;
    for (const AudioCall& call : audio.getCalls())
      if (call.op == AudioCall::Op::SetEffectPitch && call.id == id) ++count;
    return count;
  };
  drive(-30, -30, 1, 0, 0, 60, 25);  // updates 1, 11 and 21 are heard
  EXPECT_EQ(sentTo(sound->getEngineSoundId()), 3);
  EXPECT_EQ(callsOf(AudioCall::Op::SetEffectVolume).size(), 3u);
  // The count is shared: of six more from another truck only the last, update 31, is heard.
  for (int i = 0; i < 6; ++i) other->updateVehicleSounds(0);
  EXPECT_EQ(sentTo(other->getEngineSoundId()), 1);
  // A silent engine does not count.
  other->stopVehicleEngine();
  for (int i = 0; i < 20; ++i) other->updateVehicleSounds(0);
  // Updates 32 to 40 send nothing; the single call after them is update 41 and is heard.
  drive(-30, -30, 1, 0, 0, 60, 9);
  EXPECT_EQ(sentTo(sound->getEngineSoundId()), 3);
  drive(-30, -30, 1, 0, 0, 60);
  EXPECT_EQ(sentTo(sound->getEngineSoundId()), 4);
}

TEST_F(VehicleAudioTest, FlipsCheerOnEveryFourthOfAKind) {
  // Five front flips show that the cheer replaces only the fourth and that the usual sound returns
  // on the fifth. The back flip after them is the sixth flip in all but the first of its own kind,
  // so it gets its plain sound. The engine was never started: flips and the explosion, unlike
  // crashes, do not need it.
  for (int i = 0; i < 5; ++i) sound->playFrontFlipSound();
  sound->playBackFlipSound();
  sound->playExplosionSound();
  std::vector<std::string> files;
  for (const AudioCall& call : audio.getCalls()) {
    files.push_back(call.file);
    EXPECT_FALSE(call.flag);
    EXPECT_FLOAT_EQ(call.pitch, 1.0f) << call.file;
    // Only the explosion's ohNo.wav plays at full gain; the flip sounds and the cheer play at
    // half.
    EXPECT_FLOAT_EQ(call.gain, call.file == "ohNo.wav" ? 1.0f : 0.5f) << call.file;
  }
  EXPECT_THAT(files, ElementsAre("frontFlip10.wav", "frontFlip10.wav", "frontFlip10.wav", "rockAndRoll1.wav",
                                 "frontFlip10.wav", "backFlip10.wav", "ohNo.wav"));
}

TEST_F(VehicleAudioTest, EachDrawOfTheBrokenTruckPlaysItsNoises) {
  const std::vector<std::vector<std::string>> expected = {
      {"electricShock.wav, loop=0, pitch=1, pan=0, gain=0.1"},
      {"grindingEngine.wav, loop=0, pitch=1, pan=0, gain=0.3", "electricShock.wav, loop=0, pitch=0.5, pan=0, gain=0.1"},
      {"crash6.wav, loop=0, pitch=1, pan=0, gain=0.2"},
      {"electricShock.wav, loop=0, pitch=0.7, pan=0, gain=0.1"},
      {"grindingEngine.wav, loop=0, pitch=1.1, pan=0, gain=0.1",
       "electricShock.wav, loop=0, pitch=0.8, pan=0, gain=0.2"},
      {"crash6.wav, loop=0, pitch=0.5, pan=0, gain=1"},
      {"electricShock.wav, loop=0, pitch=1.5, pan=0, gain=0.2"},
      {"grindingEngine.wav, loop=0, pitch=0.7, pan=0, gain=0.3",
       "electricShock.wav, loop=0, pitch=0.5, pan=0, gain=0.1"},
      {"crash6.wav, loop=0, pitch=1.2, pan=0, gain=1"},
  };
  for (int n = 1; n <= 9; ++n) {
    // A new truck for each draw, because a group that has just started would keep the same truck's
    // next one silent.
    engine::RefPtr<VehicleAudio> broken = makeSound();
    audio.clearCalls();
    draw = n;
    broken->playBrokenVehicleSound(0);
    std::vector<std::string> played;
    for (const AudioCall& call : audio.getCalls()) {
      const std::string text = call.toString();
      // Skips the 11 characters of "playEffect(" and stops before the closing bracket, which also
      // drops the id that differs from call to call.
      played.push_back(text.substr(11, text.find(')') - 11));
    }
    EXPECT_EQ(played, expected[n - 1]) << "draw " << n;
  }
}

TEST_F(VehicleAudioTest, BrokenTruckNoisesStartAtMostOncePerSecond) {
  // The race's own sounds (the start lights) play meanwhile; count only the broken truck's.
  const auto effectsPlayed = [this] {
    // Hides the fixture's helper of the same name, so that the start lights' C5.wav stays out of
    // the counts below.
    std::vector<std::string> out;
    for (const AudioCall& call : audio.getCalls())
      if (call.op == AudioCall::Op::PlayEffect && call.file != "C5.wav") out.push_back(call.file);
    return out;
  };
  draw = 3;
  sound->playBrokenVehicleSound(0);
  ASSERT_EQ(effectsPlayed().size(), 1u);
  // Whatever the draw, every group waits while one is busy.
  for (draw = 1; draw <= 9; ++draw) sound->playBrokenVehicleSound(0);
  // 50 frames are about 0.83 s, still inside the second; the 15 further on bring it to about 1.08
  // s.
  driver.runFrames(50, 1.0f / 60);
  draw = 1;
  sound->playBrokenVehicleSound(0);
  EXPECT_EQ(effectsPlayed().size(), 1u) << "still within the second";
  driver.runFrames(15, 1.0f / 60);
  sound->playBrokenVehicleSound(0);
  EXPECT_EQ(effectsPlayed().size(), 2u) << "a second later the next group plays";
  // One first call, nine while busy, one at 0.83 s and one at 1.08 s make twelve.
  EXPECT_EQ(ranges.size(), 12u) << "every call draws, busy or not";
  EXPECT_THAT(ranges, testing::Each(std::pair(1, 9)));
}

TEST_F(VehicleAudioTest, MasterVolumeComesFromTheSoundSettingAndBadSettingsGiveTheDefault) {
  struct Case {
    const char* setting;
    float volume;
    bool complains;
  };
  for (const Case c :
       {Case{"0.8", 0.8f, false}, Case{"0", 0.0f, false}, Case{"nan", 0.5f, true}, Case{"-0.2", 0.5f, true}}) {
    NumberString setting;
    setting.setStringValue(c.setting);
    manager->updatePlayerPreferenceNumber(setting, "gameSoundVolume");
    logged.clear();
    engine::RefPtr<VehicleAudio> made = VehicleAudio::createWithVehicleNumber(1);
    // The volume is taken from the preference when the manager is set, so each setting needs a
    // truck made after it was stored.
    made->setGameManager(manager);
    EXPECT_FLOAT_EQ(made->getMasterSoundVolume(), c.volume) << c.setting;
    EXPECT_EQ(loggedContaining("sound volume"), c.complains) << c.setting;
  }
  // The options panel's later choice replaces it.
  sound->setMasterSoundVolume(0.25f);
  sound->startVehicleEngine();
  const unsigned id = sound->getEngineSoundId();
  audio.clearCalls();
  drive(-30, -30, 1, 0, 0, 60);
  EXPECT_THAT(callsOf(AudioCall::Op::SetEffectVolume),
              ElementsAre("setEffectVolume(" + std::to_string(id) + ", 0.00175)"));
}

TEST_F(VehicleAudioTest, WheelReadingsThatAreNoNumbersAreTakenAsRest) {
  sound->startVehicleEngine();
  // With the gas down, an infinite speed taken at its word would rev the engine; taken as rest, it
  // leaves the truck idling at its base pitch.
  drive(NAN, -INFINITY, 1, 0, 0, INFINITY);
  EXPECT_EQ(sound->getEngineState(), 1);
  EXPECT_FLOAT_EQ(sound->getEnginePitch(), VehicleAudio::kBasePitch);
  EXPECT_TRUE(loggedContaining("not numbers"));
  // The model is not poisoned: real readings rev it as before.
  drive(-30, -30, 1, 0, 0, 100);
  // The full range is reached only if the infinite readings were not kept as the best so far,
  // since any real reading would be a share of 0 against them.
  EXPECT_NEAR(sound->getEnginePitch(), 1.25 + 0.5 + 1.0 / 15, 1e-6);
}

}  // namespace
