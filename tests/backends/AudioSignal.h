#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kestro::test {

// Writes a sine tone as a mono file; the format is a libsndfile format (WAV 16-bit by default).
inline bool writeTone(const std::string& path, double frequency, double seconds, int rate = 44100,
                      double amplitude = 0.5, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  const auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / rate));
  }
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
  return true;
}

// What one channel of a stretch of sound holds: how long it is audible, how loud and how high.
struct SignalMeasure {
  double audibleSeconds = 0;  // from the first to the last sample above the threshold
  double rms = 0;             // over the audible part, full scale = 1
  double frequency = 0;       // from zero crossings with hysteresis, over the audible part
};

inline SignalMeasure measure(const std::vector<float>& samples, int rate, double threshold = 0.01) {
  SignalMeasure m;
  std::size_t first = samples.size(), last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::fabs(samples[i]) > threshold) {
      if (first == samples.size()) first = i;
      last = i;
    }
  }
  if (first == samples.size()) return m;
  double sum = 0;
  int crossings = 0;
  int sign = 0;
  for (std::size_t i = first; i <= last; ++i) {
    sum += samples[i] * samples[i];
    const int now = samples[i] > threshold ? 1 : samples[i] < -threshold ? -1 : 0;
    if (now != 0 && now != sign) {
      if (sign != 0) ++crossings;
      sign = now;
    }
  }
  const auto count = static_cast<double>(last - first + 1);
  m.audibleSeconds = count / rate;
  m.rms = std::sqrt(sum / count);
  m.frequency = crossings / 2.0 / m.audibleSeconds;
  return m;
}

// One channel of interleaved stereo 16-bit samples, scaled to -1..1.
inline std::vector<float> channelOf(const std::vector<std::int16_t>& stereo, int channel) {
  std::vector<float> out(stereo.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + static_cast<std::size_t>(channel)] / 32768.0f;
  return out;
}

}  // namespace kestro::test
