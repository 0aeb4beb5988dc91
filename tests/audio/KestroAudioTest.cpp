/*
 * Checks the game's audio front against a null engine that records calls in place of playing them.
 * The first fixture drives a front directly, through the music cycle, the volumes, the mutes and
 * the effect ids. The second runs the whole game, so that preferences, world loads, the green
 * light and pauses reach the front through the game manager. A test acts, then compares the
 * recorded calls or the recorder's current state, and clears the record first where earlier calls
 * would spoil the count.
 */
#include "audio/KestroAudio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AudioGameTest.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "game/KestroGameManager.h"

namespace {

using engine::AudioCall;
using engine::NullAudioEngine;
using testing::ElementsAre;

// The audio front on its own, before the null engine.
class KestroAudioTest : public testing::Test {
protected:
  void SetUp() override {
    // The audio member is already built by now, so the front has to find the Director's engine
    // when it is used, not when it is constructed.
    engine::Director::getInstance().setAudioEngine(&platform);
    previousLog_ = engine::setLogHandler([this](engine::LogLevel, const std::string& line) { logged.push_back(line); });
  }
  void TearDown() override {
    // The handler captures this fixture, so the earlier one must be back before the fixture is
    // destroyed.
    engine::setLogHandler(previousLog_);
    engine::Director::getInstance().setAudioEngine(nullptr);
  }
  std::vector<std::string> musicPlayed() const {
    std::vector<std::string> files;
    for (const AudioCall& call : platform.getCalls())
      if (call.op == AudioCall::Op::PlayMusic) files.push_back(call.file);
    return files;
  }

  NullAudioEngine platform;
  // Declared after platform, so the front is destroyed before the recorder it plays through.
  KestroAudio audio;
  std::vector<std::string> logged;

private:
  engine::LogHandler previousLog_;
};

TEST_F(KestroAudioTest, RaceMusicCyclesThroughEighteenTracksEachPlayedOnce) {
  audio.enableBackgroundMusic();
  // One call more than there are tracks: the nineteenth must wrap round to race1.
  for (int i = 0; i < 19; ++i) audio.playMusic();
  std::vector<std::string> expected;
  for (int n = 1; n <= 18; ++n) expected.push_back("race" + std::to_string(n) + ".mp3");
  expected.push_back("race1.mp3");
  EXPECT_EQ(musicPlayed(), expected);
  // Each track replaces the last one and plays once, without looping and without dropping its data.
  for (const AudioCall& call : platform.getCalls()) {
    // The one flag field means loop in a PlayMusic record and release in a StopMusic record, so a
    // single check serves both.
    if (call.op == AudioCall::Op::PlayMusic || call.op == AudioCall::Op::StopMusic) {
      EXPECT_FALSE(call.flag) << call.toString();
    }
  }
  // Even the first track is preceded by a stop, although nothing was playing.
  EXPECT_EQ(platform.getCalls().front().op, AudioCall::Op::StopMusic);
}

TEST_F(KestroAudioTest, DisabledMusicPlaysNothingAndKeepsItsPlaceInTheCycle) {
  audio.playMusic();
  EXPECT_TRUE(platform.getCalls().empty()) << "nothing at all while disabled";
  // Menu music sends its stop before the disabled setting holds it back, while playMusic sends
  // nothing at all.
  audio.playMenuMusic();
  EXPECT_THAT(platform.getCallStrings(), ElementsAre("stopBackgroundMusic(release=0)"));

  audio.enableBackgroundMusic();
  audio.playMusic();
  // The call refused while disabled did not use up race1, so the cycle still begins there.
  EXPECT_EQ(platform.getBackgroundMusicFile(), "race1.mp3");
  audio.disableBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicEnabled());
  EXPECT_FALSE(platform.isBackgroundMusicPlaying()) << "switching music off stops it at once";
}

TEST_F(KestroAudioTest, TrackNumbersNameTheirFiles) {
  struct Case {
    int number;
    const char* file;
  };
  // 19 names a file although the cycle of playMusic ends at 18. From there the names jump to the
  // screen tracks 100 to 102; 20, 99 and 103 sit just outside the two ranges and give an empty
  // name.
  for (const Case c :
       {Case{1, "race1.mp3"}, Case{18, "race18.mp3"}, Case{19, "race19.mp3"}, Case{20, ""}, Case{99, ""},
        Case{100, "medalCeremonyLong.mp3"}, Case{101, "selectLevel-short.mp3"}, Case{102, "menu.mp3"}, Case{103, ""}})
    EXPECT_EQ(KestroAudio::getMusicLoopNameForLoopNumber(c.number), c.file) << c.number;

  // A number without a track stops the music, plays nothing and says so.
  audio.enableBackgroundMusic();
  audio.playMusicLoopNumber(102);
  audio.playMusicLoopNumber(55);
  EXPECT_EQ(musicPlayed(), std::vector<std::string>{"menu.mp3"});
  EXPECT_FALSE(platform.isBackgroundMusicPlaying());
  // Exactly one line is expected, so the valid number 102 must log nothing.
  EXPECT_THAT(logged, ElementsAre(testing::HasSubstr("55")));
}

// The volumes 0.9, 0.4 and 0.7 all differ, so the value found after a resume tells which of them
// the front had kept.
TEST_F(KestroAudioTest, PauseMutesEffectsAndResumeRestoresTheVolumeInForce) {
  audio.enableBackgroundMusic();
  audio.setEffectsVolume(0.9f);
  audio.playMusic();
  // Set behind the front's back: the pause keeps what the platform had, not the last setting.
  platform.setEffectsVolume(0.4f);
  audio.setAudioForPauseMenuState(true);
  EXPECT_FLOAT_EQ(platform.getEffectsVolume(), 0.0f);
  EXPECT_FALSE(platform.isBackgroundMusicPlaying());
  audio.setAudioForPauseMenuState(true);
  audio.setAudioForPauseMenuState(false);
  EXPECT_FLOAT_EQ(platform.getEffectsVolume(), 0.4f) << "a second pause must not save the muted volume";
  EXPECT_TRUE(platform.isBackgroundMusicPlaying());

  // A volume chosen while paused (the options panel) is the one the game comes back with.
  audio.setAudioForPauseMenuState(true);
  audio.setEffectsVolume(0.7f);
  audio.setAudioForPauseMenuState(false);
  EXPECT_FLOAT_EQ(platform.getEffectsVolume(), 0.7f);
}

TEST_F(KestroAudioTest, ScreensMuteTheEffectsWithoutLosingThePlayersVolume) {
  // Only the addresses of these two matter: each names one holder of a mute, and their values are
  // never read.
  int pauseColumn = 0, optionsPanel = 0;
  audio.setEffectsVolume(0.6f);
  audio.setEffectsMuted(&pauseColumn, true);
  audio.setEffectsMuted(&pauseColumn, true);  // shown twice, still one holder
  EXPECT_FLOAT_EQ(platform.getEffectsVolume(), 0.0f);
  audio.setAudioForPauseMenuState(true);
  audio.setEffectsMuted(&optionsPanel, true);
  // Three mutes are in force before this line: the column, the paused game and the panel. They end
  // one at a time, and the 0.6 may come back only when the last is gone.
  audio.setEffectsMuted(&pauseColumn, false);
  EXPECT_FLOAT_EQ(platform.getEffectsVolume(), 0.0f) << "the game is still paused and the panel still open";
  audio.setAudioForPauseMenuState(false);
  EXPECT_FLOAT_EQ(platform.getEffectsVolume(), 0.0f) << "the panel still holds its mute";
  audio.setEffectsMuted(&optionsPanel, false);
  EXPECT_FLOAT_EQ(platform.getEffectsVolume(), 0.6f) << "the muted 0 was never kept as the volume to restore";
  audio.setEffectsMuted(&optionsPanel, false);
  EXPECT_FLOAT_EQ(platform.getEffectsVolume(), 0.6f) << "letting go twice changes nothing";

  // A volume chosen while muted is the one that comes back; a chosen 0 is a volume like any other.
  for (float chosen : {0.3f, 0.0f}) {
    // The 0 comes second on purpose: if it were taken for no choice at all, the 0.3 of the first
    // round would come back instead.
    audio.setEffectsMuted(&optionsPanel, true);
    audio.setEffectsVolume(chosen);
    EXPECT_FLOAT_EQ(platform.getEffectsVolume(), 0.0f);
    audio.setEffectsMuted(&optionsPanel, false);
    EXPECT_FLOAT_EQ(platform.getEffectsVolume(), chosen);
  }
}

TEST_F(KestroAudioTest, MusicVolumeIsThreeTenthsOfTheSoundVolume) {
  audio.setMusicVolume(1.0f);
  // Set after the music volume to show that the two are independent: effects go out unscaled and
  // the music stays at 0.3.
  audio.setEffectsVolume(1.0f);
  EXPECT_FLOAT_EQ(platform.getBackgroundMusicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(platform.getEffectsVolume(), 1.0f);
}

TEST_F(KestroAudioTest, EffectsReachThePlatformWithTheirIds) {
  const unsigned id = audio.playEffect("atv.wav", true, 0.2f, 0.0f, 0.2f);
  audio.setEffectPitch(id, 1.5f);
  audio.setEffectVolume(id, 0.25f);
  audio.setEffectPriority(id, 4000000);
  // This overload takes no loop flag and plays once, so its three numbers are pitch, pan and gain.
  // The returned id goes straight into the stop, which must therefore name effect 2.
  audio.stopEffect(audio.playEffect("ohNo.wav", 1.0f, 0.0f, 1.0f));
  EXPECT_THAT(platform.getCallStrings(),
              ElementsAre("playEffect(atv.wav, loop=1, pitch=0.2, pan=0, gain=0.2) -> 1", "setEffectPitch(1, 1.5)",
                          "setEffectVolume(1, 0.25)", "setEffectPriority(1, 4e+06)",
                          "playEffect(ohNo.wav, loop=0, pitch=1, pan=0, gain=1) -> 2", "stopEffect(2)"));
  // The looping effect 1 is still running here, so the count of 0 shows that end() stops it.
  audio.end();
  EXPECT_EQ(platform.getPlayingEffectCount(), 0u);
  EXPECT_NE(audio.playEffect("atv.wav", 1.0f, 0.0f, 1.0f), engine::AudioEngine::kNoEffect)
      << "the engine plays again after end()";
}

TEST_F(KestroAudioTest, WithoutAPlatformEngineEverythingIsSilentAndNeutral) {
  engine::Director::getInstance().setAudioEngine(nullptr);
  {
    // The front lives in a block of its own so that its destructor, too, runs without an engine
    // before the record is checked.
    KestroAudio silent;
    silent.enableBackgroundMusic();
    silent.playMusic();
    silent.setAudioForPauseMenuState(true);
    silent.setAudioForPauseMenuState(false);
    EXPECT_EQ(silent.playEffect("vroom.wav", 0.7f, 0.0f, 0.4f), engine::AudioEngine::kNoEffect);
    silent.setEffectPitch(1, 2.0f);
    silent.end();
  }
  EXPECT_TRUE(platform.getCalls().empty());
}

TEST_F(KestroAudioTest, LeavingTheGameEndsThePlatformAudio) {
  {
    // The effect loops, so it cannot have finished by itself; only the destructor at the end of
    // this block can silence it.
    KestroAudio front;
    front.playEffect("atv.wav", true, 1.0f, 0.0f, 1.0f);
  }
  EXPECT_EQ(platform.getCalls().back().op, AudioCall::Op::End);
  EXPECT_EQ(platform.getPlayingEffectCount(), 0u);
}

// The settings as the game manager reads them at start-up.
class KestroAudioSettingsTest : public kestro::test::AudioGameTest {};

TEST_F(KestroAudioSettingsTest, PlayerSettingsGiveMusicAndEffectsVolumes) {
  struct Case {
    const char* music;
    const char* volume;
    bool enabled;
    float musicVolume, effectsVolume;
    bool complains;
  };
  // A setting of 0 is valid and passes without complaint. Text that is no number, or a negative
  // one, falls back to 0.5, while 3 is cut to 1; both are logged. The music volume is three tenths
  // of the result, as 0.5 gives 0.15, and it is set even when music is switched off.
  for (const Case c : {Case{"1", "1.0", true, 0.3f, 1.0f, false}, Case{"0", "0.5", false, 0.15f, 0.5f, false},
                       Case{"1", "0", true, 0.0f, 0.0f, false}, Case{"1", "nan", true, 0.15f, 0.5f, true},
                       Case{"1", "-0.2", true, 0.15f, 0.5f, true}, Case{"1", "3", true, 0.3f, 1.0f, true}}) {
    NumberString music, volume;
    music.setStringValue(c.music);
    volume.setStringValue(c.volume);
    manager->updatePlayerPreferenceNumber(music, "enableGameMusic");
    manager->updatePlayerPreferenceNumber(volume, "gameSoundVolume");
    // Cleared after the preferences are written, so that only reading them and setting up the
    // audio can produce the complaint looked for.
    logged.clear();
    KestroAudio* front = manager->getKestroAudio();
    front->setupAudio(manager->getPlayerPreferenceNumberForKey("enableGameMusic").boolValue(),
                      manager->getPlayerPreferenceNumberForKey("gameSoundVolume").floatValue());
    EXPECT_EQ(front->isBackgroundMusicEnabled(), c.enabled) << c.music;
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.musicVolume) << c.volume;
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.effectsVolume) << c.volume;
    EXPECT_EQ(loggedContaining("sound volume"), c.complains) << c.volume;
  }
}

TEST_F(KestroAudioSettingsTest, EachScreenHasItsMusicAndEveryWorldLoadStartsClean) {
  // A fresh player: music on, sound at 0.5; the first world is the main menu.
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.15f);
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
  EXPECT_EQ(audio.getBackgroundMusicFile(), "menu.mp3");
  EXPECT_TRUE(callsOf(engine::AudioCall::Op::End).empty()) << "the first load has nothing to end";

  struct Case {
    const char* world;
    const char* music;  // "" : silent until the race starts
  };
  for (const Case c : {Case{"garage", "menu.mp3"}, Case{"selectLocation", "selectLevel-short.mp3"}, Case{"0_1", ""},
                       Case{"menu", "menu.mp3"}}) {
    // Cleared before each load, so the single End counted below belongs to this world change
    // alone.
    audio.clearCalls();
    loadWorld(c.world);
    EXPECT_EQ(callsOf(engine::AudioCall::Op::End).size(), 1u) << c.world;
    // The file name counts only while music is playing, so a silent race world compares equal to
    // the empty string.
    EXPECT_EQ(audio.isBackgroundMusicPlaying() ? audio.getBackgroundMusicFile() : "", c.music) << c.world;
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f) << c.world;
  }
}

TEST_F(KestroAudioSettingsTest, TheRaceMusicStartsAtTheGreenLightAndPausesWithTheGame) {
  loadWorld("0_1");
  ASSERT_EQ(manager->getGameMode(), GameModeRace);
  // Called by hand in place of waiting for the start lights.
  manager->onCountdownFinished();
  EXPECT_EQ(audio.getBackgroundMusicFile(), "race1.mp3");
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());

  manager->setGamePaused(true);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);
  manager->setGamePaused(false);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);

  // The next race plays the next track.
  loadWorld("0_1");
  // The place in the cycle outlasts the End that a world load sends, so this race moves on to
  // race2 and does not start over.
  manager->onCountdownFinished();
  EXPECT_EQ(audio.getBackgroundMusicFile(), "race2.mp3");
}

}  // namespace
