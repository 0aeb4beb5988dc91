/*
 * Plays generated tones through the OpenAL engine on a loopback device and measures the mixed
 * samples. Sound time passes only while render() runs, so each test starts or changes a sound,
 * renders a stretch, and compares its length, pitch and loudness with what the tone file should
 * give. The fixture also collects log lines, which lets tests count how often a bad file is
 * reported. Measurements build on each other within a test, because every render continues where
 * the last one stopped.
 */
#include "backends/sdl/OpenALAudioEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioSignal.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

using engine::AudioEngine;
using engine::sdl::OpenALAudioEngine;
using kestro::test::channelOf;
using kestro::test::measure;
using kestro::test::writeTone;

namespace {

constexpr int kRate = 44100;
// OpenAL Soft fades a stopped or paused source out over about a millisecond instead of clicking.
constexpr double kStopRamp = 0.003;

// OpenAL's loopback device renders on demand, so these tests neither need a sound card nor
// run in real time.
class OpenALAudioEngineTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(writeTone((dir_.path() / "tone.wav").string(), 440, 0.5));
    ASSERT_TRUE(writeTone((dir_.path() / "short.wav").string(), 440, 0.1));
    engine::FileUtils::getInstance().setSearchPaths({dir_.str()});
    // The handler captures this and fills log_, so it must be taken out again before the fixture
    // is gone. The handler it replaces is kept for that.
    previousLog_ = engine::setLogHandler([this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
    open(4);
  }
  // The engine goes first, while the handler is still in place for anything it logs on closing.
  void TearDown() override {
    audio_.reset();
    engine::setLogHandler(previousLog_);
    engine::FileUtils::getInstance().setSearchPaths({});
  }

  // Can be called again in a test to change the number of voices. The old engine is closed before
  // the new one opens, so two never exist together.
  void open(int voices) {
    audio_.reset();
    audio_ = OpenALAudioEngine::openLoopback(kRate, voices);
    ASSERT_NE(audio_, nullptr);
  }

  // Mixes `seconds` of sound the way the frame loop would: a short slice, then an update.
  std::vector<std::int16_t> render(double seconds) {
    // Stereo samples, left and right in turn, hence two per frame: 0.2 s is 8820 frames and 17640
    // samples.
    std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kRate) * 2);
    constexpr std::size_t kSlice = 735;  // one frame at 60 Hz
    for (std::size_t done = 0; done < out.size() / 2;) {
      // The last slice may be shorter than 735 frames, so the buffer is never overrun. `done`
      // counts frames and is doubled to index samples.
      const std::size_t frames = std::min(kSlice, out.size() / 2 - done);
      audio_->renderSamples(out.data() + done * 2, frames);
      audio_->update();
      done += frames;
    }
    return out;
  }
  // Renders and measures the right channel. The call moves playback forward, so two calls in a row
  // hear two different stretches.
  kestro::test::SignalMeasure right(double seconds) { return measure(channelOf(render(seconds), 1), kRate); }

  kestro::test::TempDir dir_;
  std::unique_ptr<OpenALAudioEngine> audio_;
  std::vector<std::string> log_;
  engine::LogHandler previousLog_;
};

TEST_F(OpenALAudioEngineTest, PitchGainAndPanShapeAnEffect) {
  const AudioEngine::EffectId plain = audio_->playEffect("tone.wav", false, 1.0f, 0.0f, 1.0f);
  ASSERT_NE(plain, AudioEngine::kNoEffect);
  // 0.8 s is longer than the tone, so its end falls inside the stretch and its length can be
  // measured.
  const auto base = right(0.8);
  EXPECT_NEAR(base.audibleSeconds, 0.5, 0.01);
  EXPECT_NEAR(base.frequency, 440, 8);
  EXPECT_GT(base.rms, 0.1);
  // Once the sound has ended its id is dead: calls with it are ignored.
  EXPECT_FALSE(audio_->isEffectPlaying(plain));
  audio_->setEffectVolume(plain, 0.1f);

  // Double pitch plays the 0.5 s tone in 0.25 s at 880 Hz. The loudness ratio of 0.5 holds because
  // only the sounding part counts; taken over the whole 0.8 s, the shorter tone would come to
  // about 0.35.
  audio_->playEffect("tone.wav", false, 2.0f, 0.0f, 0.5f);
  const auto fast = right(0.8);
  EXPECT_NEAR(fast.audibleSeconds, 0.25, 0.01);
  EXPECT_NEAR(fast.frequency, 880, 15);
  EXPECT_NEAR(fast.rms / base.rms, 0.5, 0.05);

  // Panned fully right, the tone nearly vanishes on the left and is louder on the right than when
  // centred.
  audio_->playEffect("tone.wav", false, 1.0f, 1.0f, 1.0f);
  const auto panned = render(0.8);
  const auto left = measure(channelOf(panned, 0), kRate), rightSide = measure(channelOf(panned, 1), kRate);
  EXPECT_LT(left.rms, 0.05 * base.rms);
  EXPECT_GT(rightSide.rms, base.rms);
}

TEST_F(OpenALAudioEngineTest, LoopingEffectPlaysUntilStopped) {
  const auto id = audio_->playEffect("short.wav", true, 1.0f, 0.0f, 1.0f);
  // Five times the file's 0.1 s, so a gap at the loop point would shorten the audible time.
  const auto looping = right(0.5);
  EXPECT_NEAR(looping.audibleSeconds, 0.5, 0.01);
  EXPECT_TRUE(audio_->isEffectPlaying(id));

  audio_->stopEffect(id);
  // The id is dead at once, although the fade may still sound for a moment in the next samples.
  EXPECT_FALSE(audio_->isEffectPlaying(id));
  EXPECT_LT(right(0.2).audibleSeconds, kStopRamp);
}

TEST_F(OpenALAudioEngineTest, VolumesAndPauseApplyToPlayingEffects) {
  const auto id = audio_->playEffect("short.wav", true, 1.0f, 0.0f, 1.0f);
  const double full = right(0.2).rms;
  audio_->setEffectsVolume(0.5f);
  EXPECT_NEAR(right(0.2).rms / full, 0.5, 0.05);
  // The two volumes multiply: 0.5 for all effects times 0.5 for this one leaves a quarter of the
  // full loudness.
  audio_->setEffectVolume(id, 0.5f);
  EXPECT_NEAR(right(0.2).rms / full, 0.25, 0.03);
  // A new effect gets the effects volume too.
  EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 0.5f);

  audio_->pauseAllEffects();
  EXPECT_LT(right(0.2).audibleSeconds, kStopRamp);
  // A paused effect still counts as playing and keeps its id, so it can be resumed. Paused music,
  // in contrast, reports that it is not playing.
  EXPECT_TRUE(audio_->isEffectPlaying(id));
  audio_->resumeAllEffects();
  EXPECT_NEAR(right(0.2).audibleSeconds, 0.2, 0.01);

  audio_->setEffectPitch(id, 2.0f);
  EXPECT_NEAR(right(0.2).frequency, 880, 20);
  // Unlike a pause, end() kills the ids of running effects.
  audio_->end();
  EXPECT_FALSE(audio_->isEffectPlaying(id));
  EXPECT_LT(right(0.2).audibleSeconds, kStopRamp);
}

TEST_F(OpenALAudioEngineTest, AfterEndEffectsAreDecodedAgainAndMusicPlaysAgain) {
  audio_->playEffect("short.wav", true, 1, 0, 1);
  audio_->playBackgroundMusic("tone.wav", true);
  EXPECT_GT(right(0.2).rms, 0.1);
  audio_->end();
  EXPECT_LT(right(0.2).audibleSeconds, kStopRamp);

  // The next world: the effect's file is read afresh (a kept buffer would still sound at 440).
  ASSERT_TRUE(writeTone((dir_.path() / "short.wav").string(), 880, 0.1));
  ASSERT_NE(audio_->playEffect("short.wav", false, 1, 0, 1), AudioEngine::kNoEffect);
  const auto effect = right(0.3);
  EXPECT_NEAR(effect.audibleSeconds, 0.1, 0.01);
  EXPECT_NEAR(effect.frequency, 880, 20);
  audio_->playBackgroundMusic("tone.wav", false);
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  // The effect ended in the stretch before, so this measures the music alone.
  EXPECT_NEAR(right(0.8).audibleSeconds, 0.5, 0.01);
  // A missing file is reported again for the new world, once.
  log_.clear();
  audio_->playEffect("missing.wav", false, 1, 0, 1);
  audio_->end();
  audio_->playEffect("missing.wav", false, 1, 0, 1);
  audio_->playEffect("missing.wav", false, 1, 0, 1);
  // One line before end() and one after; the third call finds the failure already noted and stays
  // silent.
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(OpenALAudioEngineTest, PriorityDecidesWhichEffectLosesItsVoice) {
  // Two looping effects fill both voices and never finish by themselves, so the third can only
  // play by taking one over.
  open(2);
  const auto important = audio_->playEffect("short.wav", true, 1, 0, 1);
  audio_->setEffectPriority(important, 5);
  const auto ordinary = audio_->playEffect("short.wav", true, 1, 0, 1);
  const auto newcomer = audio_->playEffect("short.wav", true, 1, 0, 1);
  ASSERT_NE(newcomer, AudioEngine::kNoEffect);
  EXPECT_TRUE(audio_->isEffectPlaying(important));
  // Neither this effect nor the newcomer was given a priority, so among equals the newer sound
  // wins the voice.
  EXPECT_FALSE(audio_->isEffectPlaying(ordinary));
  EXPECT_TRUE(audio_->isEffectPlaying(newcomer));

  // When every voice plays something more important, the new effect is the one left out.
  audio_->setEffectPriority(newcomer, 1);
  EXPECT_EQ(audio_->playEffect("short.wav", false, 1, 0, 1), AudioEngine::kNoEffect);
  EXPECT_TRUE(audio_->isEffectPlaying(important));
  EXPECT_TRUE(audio_->isEffectPlaying(newcomer));
}

TEST_F(OpenALAudioEngineTest, MissingOrDamagedFilesPlayNothingAndLogOnce) {
  dir_.write("damaged.wav", "RIFF\x10\0\0\0WAVEnot really");
  for (const char* file : {"missing.wav", "damaged.wav"}) {
    log_.clear();
    EXPECT_EQ(audio_->playEffect(file, false, 1, 0, 1), AudioEngine::kNoEffect);
    // The second call fails in the same way but adds no line, so a sound requested every frame
    // cannot flood the log.
    EXPECT_EQ(audio_->playEffect(file, false, 1, 0, 1), AudioEngine::kNoEffect);
    EXPECT_EQ(log_.size(), 1u) << file;
    EXPECT_THAT(log_, testing::Each(testing::HasSubstr(file)));
  }
  // Nonsense arguments fall back to neutral values instead of reaching OpenAL.
  const auto id = audio_->playEffect("short.wav", false, -1.0f, NAN, NAN);
  EXPECT_NEAR(right(0.3).frequency, 440, 10);
  EXPECT_FALSE(audio_->isEffectPlaying(id));
}

TEST_F(OpenALAudioEngineTest, MusicStreamsPausesLoopsAndStops) {
  ASSERT_TRUE(writeTone((dir_.path() / "long.wav").string(), 440, 1.2));
  audio_->playBackgroundMusic("long.wav", false);
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  // Longer than the queued buffers hold, so it only plays through if they are refilled.
  const auto once = right(1.6);
  EXPECT_NEAR(once.audibleSeconds, 1.2, 0.01);
  EXPECT_NEAR(once.frequency, 440, 8);
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());

  // 0.1 s of music looped for 0.5 s: the stream has to start the file over without an audible gap.
  audio_->playBackgroundMusic("short.wav", true);
  EXPECT_NEAR(right(0.5).audibleSeconds, 0.5, 0.01);
  audio_->pauseBackgroundMusic();
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
  EXPECT_LT(right(0.2).audibleSeconds, kStopRamp);
  audio_->resumeBackgroundMusic();
  const double full = right(0.3).rms;
  // Changes music that is already playing, so the new volume must reach the running source and not
  // just the next track.
  audio_->setBackgroundMusicVolume(0.5f);
  EXPECT_NEAR(right(0.3).rms / full, 0.5, 0.05);
  audio_->stopBackgroundMusic(false);
  EXPECT_LT(right(0.2).audibleSeconds, kStopRamp);
  // Stopped without release, the same track plays again from its start.
  audio_->playBackgroundMusic("short.wav", false);
  EXPECT_NEAR(right(0.3).audibleSeconds, 0.1, 0.01);
}

TEST_F(OpenALAudioEngineTest, Mp3MusicAndEffectsDecode) {
  // The same file is used twice, once streamed as music and once decoded as an effect. MP3 codes
  // sound in blocks of 1152 samples, about 26 ms at 44100 Hz, so the length is checked more
  // loosely than for WAV.
  ASSERT_TRUE(
      writeTone((dir_.path() / "music.mp3").string(), 440, 0.6, kRate, 0.5, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));
  audio_->playBackgroundMusic("music.mp3", false);
  const auto music = right(1.0);
  EXPECT_NEAR(music.audibleSeconds, 0.6, 0.03);
  EXPECT_NEAR(music.frequency, 440, 10);

  EXPECT_NE(audio_->playEffect("music.mp3", false, 1, 0, 1), AudioEngine::kNoEffect);
  EXPECT_NEAR(right(1.0).audibleSeconds, 0.6, 0.03);
}

}  // namespace
