/*
 * Checks an audio engine that plays nothing but behaves as if it did. Commands are written down as
 * text in call order, and they also update a state that the queries read: the music file, whether
 * it plays, the volumes and the running effects. Effect ids returned by playEffect link later
 * commands to the effect they change. Recording can be switched off, which leaves the call count
 * and the state working.
 */
#include "engine/audio/NullAudioEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::AudioEngine;
using engine::NullAudioEngine;
using testing::ElementsAre;

TEST(NullAudioEngineTest, RecordsEveryCommandInOrderWithItsArguments) {
  NullAudioEngine audio;
  audio.playBackgroundMusic("race1.mp3", false);
  const auto first = audio.playEffect("engine.wav", true, 0.5f, -0.25f, 0.8f);
  const auto second = audio.playEffect("click.wav", false, 1.0f, 0.0f, 1.0f);
  audio.setEffectPitch(first, 1.5f);
  audio.setEffectVolume(first, 0.25f);
  audio.setEffectPriority(second, 3);
  audio.setEffectsVolume(0.4f);
  audio.pauseBackgroundMusic();
  audio.stopEffect(first);
  audio.stopBackgroundMusic(false);
  audio.end();

  EXPECT_NE(first, AudioEngine::kNoEffect);
  EXPECT_NE(first, second);
  // Flags are written as 0 or 1, and numbers without trailing zeros. The play lines end in the id
  // they returned, counting from 1, so the later "setEffectPitch(1, 1.5)" can be matched to the
  // engine sound.
  EXPECT_THAT(audio.getCallStrings(),
              ElementsAre("playBackgroundMusic(race1.mp3, loop=0)",
                          "playEffect(engine.wav, loop=1, pitch=0.5, pan=-0.25, gain=0.8) -> 1",
                          "playEffect(click.wav, loop=0, pitch=1, pan=0, gain=1) -> 2", "setEffectPitch(1, 1.5)",
                          "setEffectVolume(1, 0.25)", "setEffectPriority(2, 3)", "setEffectsVolume(0.4)",
                          "pauseBackgroundMusic()", "stopEffect(1)", "stopBackgroundMusic(release=0)", "end()"));
}

TEST(NullAudioEngineTest, QueriesFollowTheRecordedState) {
  NullAudioEngine audio;
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);

  audio.playBackgroundMusic("menu.mp3", true);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.pauseBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  audio.resumeBackgroundMusic();
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.stopBackgroundMusic(false);
  // Stopping without release keeps the file name, and stopping with release forgets it. Neither
  // counts as playing.
  EXPECT_EQ(audio.getBackgroundMusicFile(), "menu.mp3");
  audio.stopBackgroundMusic(true);
  EXPECT_EQ(audio.getBackgroundMusicFile(), "");
  // Resuming stopped music does not start it.
  audio.resumeBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());

  audio.setEffectsVolume(0.4f);
  audio.setBackgroundMusicVolume(0.3f);
  // Effects and music have separate volumes, so setting one must not change the other.
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.4f);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.3f);

  const auto a = audio.playEffect("a.wav", false, 1, 0, 1);
  const auto b = audio.playEffect("b.wav", true, 1, 0, 1);
  audio.stopEffect(a);
  EXPECT_FALSE(audio.isEffectPlaying(a));
  EXPECT_TRUE(audio.isEffectPlaying(b));
  // The looping effect is still running here, so the zero count below comes from end() and not
  // from the earlier stop.
  audio.end();
  EXPECT_EQ(audio.getPlayingEffectCount(), 0u);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST(NullAudioEngineTest, AnEngineThatDoesNotRecordCountsCallsAndKeepsItsState) {
  // Without recording, a long run with commands in each frame does not make the list of calls
  // grow.
  NullAudioEngine audio(/*recordsCalls=*/false);
  const auto id = audio.playEffect("engine.wav", true, 1, 0, 1);
  for (int frame = 0; frame < 1000; ++frame) audio.setEffectVolume(id, 0.5f);
  audio.playBackgroundMusic("race1.mp3", true);

  EXPECT_TRUE(audio.getCalls().empty());
  // One playEffect, 1000 volume changes and one playBackgroundMusic.
  EXPECT_EQ(audio.getCallCount(), 1002u);
  EXPECT_TRUE(audio.isEffectPlaying(id));
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  EXPECT_EQ(audio.getBackgroundMusicFile(), "race1.mp3");
}
