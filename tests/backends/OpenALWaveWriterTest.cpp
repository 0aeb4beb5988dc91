/*
 * Plays three sounds through the default OpenAL device, which the environment directs to write a
 * sound file, and then analyses that file. Playback runs in real time: playFor keeps the engine
 * updated while the device mixes. Once the engine is closed, the recording is read back and cut at
 * its silences, and each piece is compared with the tone that was asked for.
 */
#include <sndfile.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "AudioSignal.h"
#include "backends/sdl/OpenALAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

using engine::AudioEngine;
using engine::sdl::OpenALAudioEngine;

namespace {

// Splits one channel into stretches of sound separated by at least `gap` seconds of silence.
std::vector<std::vector<float>> audibleStretches(const std::vector<float>& samples, int rate, double gap) {
  // `quiet` counts the samples since the last loud one. It starts at a full gap, so the first loud
  // sample opens a stretch. A tone dips below the threshold around each zero crossing; such short
  // dips stay in the stretch, and only a full gap, 4410 samples for 0.1 s at 44100 Hz, ends it.
  std::vector<std::vector<float>> stretches;
  const auto gapSamples = static_cast<std::size_t>(gap * rate);
  std::size_t quiet = gapSamples;
  for (float s : samples) {
    const bool loud = std::fabs(s) > 0.01f;
    if (loud && quiet >= gapSamples) stretches.emplace_back();
    quiet = loud ? 0 : quiet + 1;
    if (!stretches.empty() && quiet < gapSamples) stretches.back().push_back(s);
  }
  return stretches;
}

// The device runs on its own clock, so this has to wait in real time. The steady clock keeps the
// wait right when the system time is changed.
void playFor(OpenALAudioEngine& audio, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    audio.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
}

// The real device path: OpenAL Soft's wave writer mixes in real time into a file, read back here.
// The library reads its configuration on first use, so this program runs nothing else with OpenAL.
TEST(OpenALWaveWriterTest, TonesComeOutWithTheirPitchGainAndStop) {
  kestro::test::TempDir dir;
  const std::string out = (dir.path() / "out.wav").string();
  // All three settings must be made before the device is opened. ALSOFT_DRIVERS is removed because
  // it would override the driver named in the configuration file.
  ASSERT_EQ(setenv("ALSOFT_CONF", KESTRO_WAVE_CONF, 1), 0);
  ASSERT_EQ(setenv("KESTRO_WAVE_FILE", out.c_str(), 1), 0);
  unsetenv("ALSOFT_DRIVERS");
  ASSERT_TRUE(kestro::test::writeTone((dir.path() / "tone.wav").string(), 440, 0.5));
  ASSERT_TRUE(kestro::test::writeTone((dir.path() / "short.wav").string(), 440, 0.1));
  engine::FileUtils::getInstance().setSearchPaths({dir.str()});
  {
    auto audio = OpenALAudioEngine::openDefaultDevice();
    ASSERT_NE(audio, nullptr);
    playFor(*audio, 0.1);
    audio->playEffect("tone.wav", false, 1.0f, 0.0f, 1.0f);
    playFor(*audio, 0.7);
    audio->playEffect("tone.wav", false, 2.0f, 0.0f, 0.5f);
    playFor(*audio, 0.5);
    const auto loop = audio->playEffect("short.wav", true, 1.0f, 0.0f, 1.0f);
    playFor(*audio, 0.4);
    audio->stopEffect(loop);
    playFor(*audio, 0.4);
  }
  engine::FileUtils::getInstance().setSearchPaths({});

  // libsndfile wants the format field zero when it opens a file for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open(out.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(file, frames.data(), info.frames);
  sf_close(file);
  std::vector<float> right(static_cast<std::size_t>(info.frames));
  // Takes the last channel of each frame: in stereo, frame 10 is sample 21. With one channel it is
  // that channel.
  for (std::size_t i = 0; i < right.size(); ++i) right[i] = frames[i * info.channels + info.channels - 1];

  const auto stretches = audibleStretches(right, info.samplerate, 0.1);
  ASSERT_EQ(stretches.size(), 3u);
  const auto plain = kestro::test::measure(stretches[0], info.samplerate);
  const auto fast = kestro::test::measure(stretches[1], info.samplerate);
  const auto looped = kestro::test::measure(stretches[2], info.samplerate);
  EXPECT_NEAR(plain.audibleSeconds, 0.5, 0.01);
  EXPECT_NEAR(plain.frequency, 440, 8);
  EXPECT_NEAR(fast.audibleSeconds, 0.25, 0.01);
  EXPECT_NEAR(fast.frequency, 880, 15);
  EXPECT_NEAR(fast.rms / plain.rms, 0.5, 0.05);
  // The loop ran past its 0.1 s several times, then stopped when told: silence to the end.
  EXPECT_GT(looped.audibleSeconds, 0.3);
  std::size_t lastLoud = 0;
  for (std::size_t i = 0; i < right.size(); ++i) {
    if (std::fabs(right[i]) > 0.01f) lastLoud = i;
  }
  // 0.4 s was played after the stop. Asking for only 0.2 s of silence leaves room for the loose
  // timing of a real-time run.
  EXPECT_GT(static_cast<double>(right.size() - lastLoud) / info.samplerate, 0.2);
}

}  // namespace
