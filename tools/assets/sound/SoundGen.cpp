// Synthesizes one of the game's sounds:  kestro-sound-gen NAME OUT_FILE   (NAME like "crash3.wav", "race7.mp3")
//                                        kestro-sound-gen --list          (every name it makes)
// Effects are mono WAV so the engine can pan them; music is mono MP3.
#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "tools/assets/sound/Music.h"
#include "tools/assets/sound/Synth.h"

using namespace synth;

namespace {

std::uint32_t seedOf(const std::string& name) {
  std::uint32_t h = 2166136261u;  // FNV-1a: a stable seed per sound name
  // Taking bytes as unsigned char keeps codes above 127 from turning negative, and uint32_t
  // arithmetic wraps by definition, so a name gives the same seed on different platforms.
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

// ---- effects ---------------------------------------------------------------

Buffer countdownTone() {
  Buffer b(samples(0.45));
  Oscillator o1, o2;
  const double f = noteHz(72);  // C5
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] = static_cast<float>((o1.sine(f) + 0.25 * o2.sine(2 * f)) * adEnvelope(t, 0.005, 0.16));
  }
  normalise(b, 0.6);
  fadeEnds(b, 0.002, 0.01);
  return b;
}

// One loop of an idling engine; every partial and the noise repeat exactly, so the loop has no seam.
Buffer engineLoop() {
  const int n = samples(1.0);
  // It must also be even: the sub-harmonic below runs at half of it, 21 whole cycles per loop,
  // whereas 43 would leave 21.5 and a jump at the seam.
  const double f0 = 42.0;  // firing rate: a whole number of cycles per second
  Rng rng(7);
  // Drawn once so that all three passes hear the same noise; fresh noise per pass would not match
  // at the loop point.
  Buffer noise(n);
  for (auto& v : noise) v = static_cast<float>(rng.noise());
  Biquad body(Biquad::Kind::LowPass, 900, 0.8), rasp(Biquad::Kind::BandPass, 1400, 1.2);
  Buffer b(n);
  // Each pass overwrites b while the filters keep their state, so the third pass starts from the
  // state left by the end of the same loop.
  for (int pass = 0; pass < 3; ++pass) {  // the filters settle into the loop's steady state first
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double phase = 2 * kPi * f0 * t;
      double v = 0;
      for (int k = 1; k <= 12; ++k) v += std::sin(k * phase + k * 0.7) / (k * 0.8 + 0.4);
      // Narrow bump from 0 to 1 once per firing cycle; it gates the noise into bursts.
      const double pulse = std::pow(0.5 + 0.5 * std::sin(phase), 3.0);
      v += 0.8 * pulse * rasp(noise[i]);
      v += 0.35 * std::sin(0.5 * phase);  // uneven cylinders: a sub-harmonic rumble
      b[i] = static_cast<float>(std::tanh(1.6 * body(v)));
    }
  }
  normalise(b, 0.45);  // plays all race long: sits under the one-shot effects
  return b;
}

Buffer revving(double seconds, double lowHz, double highHz, double grind, std::uint32_t seed) {
  Buffer b(samples(seconds));
  Rng rng(seed);
  Biquad body(Biquad::Kind::LowPass, 1400, 0.7), metal(Biquad::Kind::BandPass, 3200, 4.0);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate, x = t / seconds;
    // Peaks at x = 0.38 and is back at 0 by x = 0.77, where min holds it, so the engine ends
    // around lowHz.
    const double curve = std::sin(kPi * std::min(1.0, x * 1.3));  // up, then back down
    const double f = lowHz + (highHz - lowHz) * curve + 3 * std::sin(2 * kPi * 7 * t);
    phase += 2 * kPi * f / kRate;
    double v = 0;
    for (int k = 1; k <= 10; ++k) v += std::sin(k * phase) / k;
    v += 0.5 * rng.noise() * std::pow(0.5 + 0.5 * std::sin(phase), 4);
    double g = 0;
    // Grind 0 draws no extra noise, so switching it on also changes the pulsed noise that follows
    // in the same random sequence.
    if (grind > 0) {
      const double chatter = 0.5 + 0.5 * std::sin(2 * kPi * (13 + 5 * std::sin(2 * kPi * 0.7 * t)) * t);
      g = grind * metal(rng.noise()) * chatter * 3;
    }
    const double env = std::min(1.0, t / 0.05) * std::min(1.0, (seconds - t) / 0.25);
    // The grind is added after tanh, so the distortion acts on the engine alone.
    b[i] = static_cast<float>(std::tanh(1.8 * body(v)) * env + g * env);
  }
  normalise(b, 0.55);
  fadeEnds(b, 0.005, 0.02);
  return b;
}

// The catalogue passes 1 to 6: higher numbers are longer (0.85 s up to 1.6 s), and their noise is
// brighter and decays more slowly. The number also seeds the generator, so a variant keeps its own
// partials and hit times.
Buffer crash(int variant) {
  Rng rng(100 + variant);
  const double length = 0.7 + 0.15 * variant;
  Buffer b(samples(length));
  Biquad low(Biquad::Kind::LowPass, 1800 + 500 * variant, 0.7), thumpLp(Biquad::Kind::LowPass, 200, 0.7);
  // Inharmonic partials of dented metal, different for every crash.
  double partials[5], decays[5];
  for (int k = 0; k < 5; ++k) {
    partials[k] = rng.uniform(250, 2600);
    decays[k] = rng.uniform(0.08, 0.35);
  }
  // 1 to 3 impacts: variants 1, 2 and 3 give 2, 3 and 1.
  const int hits = 1 + variant % 3;
  // Both later times are drawn even when fewer hits are used, so the count does not shift the
  // random sequence after them.
  double hitTimes[3] = {0, rng.uniform(0.08, 0.18), rng.uniform(0.2, 0.32)};
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (int h = 0; h < hits; ++h) {
      const double th = t - hitTimes[h];
      // A hit that has not begun yet adds nothing; a negative time would make the exponentials
      // grow instead of decay.
      if (th < 0) continue;
      const double g = h == 0 ? 1.0 : 0.55;
      v += g * low(rng.noise()) * adEnvelope(th, 0.002, 0.12 + 0.03 * variant);
      // Thump dropping from 95 Hz towards 55 Hz.
      v += g * 1.4 * std::sin(2 * kPi * (55 + 40 * std::exp(-th * 20)) * th) * adEnvelope(th, 0.002, 0.12);
      for (int k = 0; k < 5; ++k)
        v += g * 0.25 * std::sin(2 * kPi * partials[k] * th) * adEnvelope(th, 0.001, decays[k]);
    }
    // Loose parts rattling down afterwards.
    if (rng.uniform() < 0.0015 * std::exp(-t * 3)) v += rng.noise() * 0.8;
    b[i] = static_cast<float>(v);
  }
  softClip(b, 1.5);
  normalise(b, 0.8);
  fadeEnds(b, 0.001, 0.05);
  return b;
}

// Strikes the notes spacing seconds apart and lets them overlap where five decays outlast the
// spacing. b starts empty and relies on addAt to extend it. Partials at 2.01 and 3.99 times the
// pitch, just off whole multiples, give a bell-like ring.
Buffer chime(const std::vector<double>& notes, double spacing, double decay) {
  Buffer b;
  for (std::size_t n = 0; n < notes.size(); ++n) {
    Buffer note(samples(decay * 5));
    Oscillator a, c;
    const double f = noteHz(notes[n]);
    for (std::size_t i = 0; i < note.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      note[i] = static_cast<float>((a.sine(f) + 0.3 * c.sine(f * 2.01) + 0.12 * std::sin(2 * kPi * f * 3.99 * t)) *
                                   adEnvelope(t, 0.003, decay));
    }
    addAt(b, note, samples(spacing * n), 1.0);
  }
  return b;
}

Buffer whoosh(double seconds, double fromHz, double toHz, std::uint32_t seed) {
  Buffer b(samples(seconds));
  Rng rng(seed);
  Biquad bp;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double x = static_cast<double>(i) / b.size();
    // Retuned on each sample along an equal-ratio glide: from 2400 to 400 Hz the midpoint is 980
    // Hz, not 1400. Both frequencies must be above 0.
    bp.set(Biquad::Kind::BandPass, fromHz * std::pow(toHz / fromHz, x), 2.0);
    b[i] = static_cast<float>(bp(rng.noise()) * std::sin(kPi * x));
  }
  return b;
}

Buffer flip(bool back) {
  Buffer b = whoosh(0.45, back ? 400 : 2400, back ? 2400 : 400, back ? 11 : 12);
  // Levelled before the ding joins, so the 0.5 gain below does not depend on how loud the filtered
  // noise came out; the second normalise levels the sum.
  normalise(b, 0.5);
  const Buffer ding = back ? chime({76, 79, 84, 88}, 0.07, 0.18) : chime({84, 79, 83, 88}, 0.07, 0.18);
  addAt(b, ding, samples(0.25), 0.5);
  normalise(b, 0.7);
  fadeEnds(b, 0.002, 0.05);
  return b;
}

Buffer click() {
  Buffer b(samples(0.06));
  Rng rng(3);
  Biquad hp(Biquad::Kind::HighPass, 1500, 0.7);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] = static_cast<float>(hp(rng.noise()) * adEnvelope(t, 0.0005, 0.004) +
                              0.6 * std::sin(2 * kPi * 1800 * t) * adEnvelope(t, 0.0005, 0.012));
  }
  normalise(b, 0.5);
  fadeEnds(b, 0.0005, 0.01);
  return b;
}

// A crowd: many voices, each a noise source through a moving vowel formant, with claps and whistles.
Buffer crowd(int variant) {
  Rng rng(200 + variant);
  const double length = 2.4 + 0.5 * variant;
  Buffer b(samples(length));
  const int voices = 24;
  for (int v = 0; v < voices; ++v) {
    Biquad f1(Biquad::Kind::BandPass, rng.uniform(400, 900), 3), f2(Biquad::Kind::BandPass, rng.uniform(1100, 2600), 4);
    const double start = rng.uniform(0, 0.5), swell = rng.uniform(0.6, 1.6), rate = rng.uniform(2, 6);
    Oscillator glottis;
    const double pitch = rng.uniform(110, 320);
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / kRate - start;
      if (t < 0) continue;
      // Swells in over 0.6 to 1.6 s while pulsing; adding v to the phase keeps the voices from
      // pulsing together.
      const double env = std::min(1.0, t / swell) * (0.6 + 0.4 * std::sin(2 * kPi * rate * t + v));
      const double src = 0.5 * glottis.saw(pitch * (1 + 0.15 * std::sin(2 * kPi * 0.8 * t + v))) + 0.6 * rng.noise();
      b[i] += static_cast<float>((f1(src) + 0.6 * f2(src)) * env * 0.25);
    }
  }
  Biquad clapBp(Biquad::Kind::BandPass, 1200, 1.0);
  for (int c = 0; c < 40 + variant * 10; ++c) {
    const int at = samples(rng.uniform(0.2, length - 0.2));
    const double g = rng.uniform(0.3, 0.8);
    for (int i = 0; i < samples(0.03) && at + i < static_cast<int>(b.size()); ++i)
      b[at + i] += static_cast<float>(clapBp(rng.noise()) * g * std::exp(-i / (kRate * 0.006)));
  }
  if (variant % 2 == 1) {  // a whistle over the crowd
    Oscillator o;
    const int at = samples(0.5);
    for (int i = 0; i < samples(0.9) && at + i < static_cast<int>(b.size()); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // Rises from 2200 to 2700 Hz and back; the same half sine shapes the loudness, so the
      // whistle starts and ends at silence.
      const double f = 2200 + 500 * std::sin(kPi * t / 0.9);
      b[at + i] += static_cast<float>(0.12 * o.sine(f) * std::sin(kPi * t / 0.9));
    }
  }
  const double fadeStart = length * 0.6;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Straight fade over the last 40%: variant 1 lasts 2.9 s, starts fading at 1.74 s and is at
    // half level at 2.32 s.
    if (t > fadeStart) b[i] = static_cast<float>(b[i] * (1 - (t - fadeStart) / (length - fadeStart)));
  }
  normalise(b, 0.85);
  fadeEnds(b, 0.05, 0.05);
  return b;
}

Buffer shock() {
  Buffer b(samples(0.8));
  Rng rng(5);
  Oscillator o;
  Biquad hp(Biquad::Kind::HighPass, 300, 0.7);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The buzz swings between 100 and 140 Hz nine times a second, and a random gain of 0.5 to 1
    // per sample roughens it.
    double v = 0.4 * o.pulse(120 + 20 * std::sin(2 * kPi * 9 * t), 0.3) * (0.5 + 0.5 * rng.uniform());
    if (rng.uniform() < 0.01) v += rng.noise() * 2.0;  // sparks
    b[i] = static_cast<float>(hp(v) * std::min(1.0, (0.8 - t) / 0.3));
  }
  softClip(b, 2.0);
  normalise(b, 0.6);
  fadeEnds(b, 0.002, 0.03);
  return b;
}

// A brassy note: detuned saws through a lowpass that opens with the attack.
Buffer brass(double midi, double seconds, double vibrato) {
  Buffer b(samples(seconds));
  Oscillator a, c;
  Biquad lp;
  const double f = noteHz(midi);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Vibrato is a fraction of the pitch, 0.01 meaning 1% each way, and grows over the first 0.2
    // s.
    const double vf = f * (1 + vibrato * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.2));
    const double env = std::min(1.0, t / 0.03) * std::min(1.0, (seconds - t) / 0.08);
    // Multiplying by env closes the filter again on release, from 3200 Hz back towards 600, so the
    // note darkens as it fades.
    lp.set(Biquad::Kind::LowPass, 600 + 2600 * std::min(1.0, t / 0.08) * env, 1.0);
    b[i] = static_cast<float>(lp(a.saw(vf) + c.saw(vf * 1.004)) * env);
  }
  return b;
}

Buffer goodJob() {
  Buffer b;
  const double notes[] = {67, 72, 76, 79};
  // Three quick notes 0.14 s apart, each 0.16 s long so that they overlap slightly, then a held
  // one at 0.42 s, where the chime joins.
  for (int i = 0; i < 4; ++i) addAt(b, brass(notes[i], i == 3 ? 0.7 : 0.16, 0.004), samples(0.14 * i), 0.6);
  addAt(b, chime({91, 96}, 0.1, 0.25), samples(0.42), 0.3);
  normalise(b, 0.7);
  fadeEnds(b, 0.002, 0.05);
  return b;
}

Buffer ohNo() {
  Buffer b;
  // Two falling trombone notes, the second bending down further: "oh... no".
  Buffer first = brass(58, 0.35, 0.01), second(samples(0.9));
  Oscillator a, c;
  Biquad lp;
  for (std::size_t i = 0; i < second.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Slides down three semitones, from 55 to 52, over the note's 0.9 s, with 2% vibrato on top.
    const double f = noteHz(55 - 3 * t / 0.9) * (1 + 0.02 * std::sin(2 * kPi * 6 * t));
    const double env = std::min(1.0, t / 0.04) * std::min(1.0, (0.9 - t) / 0.3);
    lp.set(Biquad::Kind::LowPass, 500 + 1500 * (0.5 + 0.5 * std::sin(2 * kPi * 3 * t)), 2.0);  // the mute: wah-wah
    second[i] = static_cast<float>(lp(a.saw(f) + c.saw(f * 1.005)) * env);
  }
  addAt(b, first, 0, 0.6);
  // The first note ends at 0.35 s, so 0.38 leaves a short gap.
  addAt(b, second, samples(0.38), 0.6);
  normalise(b, 0.7);
  fadeEnds(b, 0.002, 0.05);
  return b;
}

Buffer powerChord(double rootMidi, double seconds, std::uint32_t seed) {
  Buffer b(samples(seconds));
  Oscillator o[6];
  Rng rng(seed);
  const double intervals[3] = {0, 7, 12};
  Biquad lp(Biquad::Kind::LowPass, 3200, 0.8);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (int k = 0; k < 3; ++k) {
      const double f = noteHz(rootMidi + intervals[k]);
      v += o[k].saw(f * 0.998) + o[k + 3].saw(f * 1.003);
    }
    // The envelope comes before tanh, so the distortion eases as the chord decays; guitarChord in
    // Music.cpp shapes the level after it.
    v *= adEnvelope(t, 0.004, seconds * 0.8);
    v += 0.02 * rng.noise();
    b[i] = static_cast<float>(lp(std::tanh(v * 4.0)));
  }
  fadeEnds(b, 0.002, 0.02);
  return b;
}

Buffer rockAndRoll() {
  Buffer b;
  const double riff[][2] = {{40, 0.0}, {40, 0.18}, {43, 0.36}, {45, 0.54}, {40, 0.9}};
  // Notes starting before 0.8 s are short stabs; the last, at 0.9 s, rings for 0.9 s.
  for (auto& n : riff) addAt(b, powerChord(n[0], n[1] < 0.8 ? 0.2 : 0.9, 31), samples(n[1]), 0.5);
  normalise(b, 0.7);
  fadeEnds(b, 0.002, 0.08);
  return b;
}

Buffer winch(double seconds, double fromHz, double toHz, double clickRate, std::uint32_t seed) {
  Buffer b(samples(seconds));
  Rng rng(seed);
  Oscillator o;
  Biquad bp(Biquad::Kind::BandPass, 900, 1.5), clickHp(Biquad::Kind::HighPass, 2000, 0.7);
  double clickPhase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate, x = t / seconds;
    const double f = fromHz + (toHz - fromHz) * std::min(1.0, x * 2);
    double v = 0.6 * bp(o.saw(f)) + 0.03 * rng.noise();
    clickPhase += clickRate / kRate;  // the ratchet: one click per tooth
    // Subtracting 1 instead of resetting to 0 keeps the fraction, so the click rate does not
    // drift.
    if (clickPhase >= 1) clickPhase -= 1;
    // The burst is full at the start of a tooth and down to 2% a tenth of the way through, since
    // exp(-4) = 0.018.
    v += 0.7 * clickHp(rng.noise()) * std::exp(-clickPhase * 40);
    const double env = std::min(1.0, t / 0.05) * std::min(1.0, (seconds - t) / 0.1);
    b[i] = static_cast<float>(v * env);
  }
  normalise(b, 0.8);
  fadeEnds(b, 0.002, 0.02);
  return b;
}

// ---- writing ---------------------------------------------------------------

struct SndFile {
  SNDFILE* file = nullptr;
  SndFile(const std::string& path, SF_INFO& info) : file(sf_open(path.c_str(), SFM_WRITE, &info)) {}
  ~SndFile() {
    if (file) sf_close(file);
  }
  SndFile(const SndFile&) = delete;
  SndFile& operator=(const SndFile&) = delete;
};

bool write(const std::string& path, const Buffer& b, bool mp3) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = mp3 ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  const std::string tmp = path + ".tmp";
  {
    // Closing at the end of this block completes the file, so the rename below moves finished
    // audio.
    SndFile out(tmp, info);
    if (!out.file) {
      // No handle exists after a failed open, so the null argument asks for the library's last
      // open error.
      std::fprintf(stderr, "sound-gen: cannot write %s: %s\n", tmp.c_str(), sf_strerror(nullptr));
      return false;
    }
    if (mp3) {
      int mode = SF_BITRATE_MODE_VARIABLE;
      double level = 0.7;  // small files; music is background
      // Encoder settings have to be in place before the first samples are written.
      sf_command(out.file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
      sf_command(out.file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    }
    // Counts items, which equal samples here because there is one channel; a short count is a
    // failure.
    if (sf_write_float(out.file, b.data(), static_cast<sf_count_t>(b.size())) != static_cast<sf_count_t>(b.size())) {
      std::fprintf(stderr, "sound-gen: %s: %s\n", tmp.c_str(), sf_strerror(out.file));
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "sound-gen: cannot replace %s\n", path.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

// Maps names to functions rather than to finished sounds, so --list synthesises nothing and main
// renders only the one asked for. The lambdas capture by value because they run after the loops
// and their variables are gone.
std::map<std::string, std::function<Buffer()>> catalogue() {
  std::map<std::string, std::function<Buffer()>> c;
  c["C5.wav"] = countdownTone;
  c["atv.wav"] = engineLoop;
  c["vroom.wav"] = [] { return revving(1.3, 38, 140, 0, 41); };
  c["grindingEngine.wav"] = [] { return revving(1.6, 30, 70, 0.5, 42); };
  for (int i = 1; i <= 6; ++i) c["crash" + std::to_string(i) + ".wav"] = [i] { return crash(i); };
  c["backFlip10.wav"] = [] { return flip(true); };
  c["frontFlip10.wav"] = [] { return flip(false); };
  c["buttonClick_1.wav"] = click;
  for (int i = 1; i <= 4; ++i) c["croudCheering" + std::to_string(i) + ".wav"] = [i] { return crowd(i); };
  c["electricShock.wav"] = shock;
  c["goodJob.wav"] = goodJob;
  c["ohNo.wav"] = ohNo;
  c["rockAndRoll1.wav"] = rockAndRoll;
  c["winch.wav"] = [] { return winch(1.2, 180, 320, 22, 51); };
  c["winch2.wav"] = [] { return winch(1.0, 120, 200, 16, 52); };
  c["winch3.wav"] = [] { return winch(0.5, 260, 420, 30, 53); };
  for (int i = 1; i <= 18; ++i) {
    const std::string name = "race" + std::to_string(i) + ".mp3";
    // The seed comes from the file name, so renaming a track changes its music.
    c[name] = [name] { return music::raceTrack(seedOf(name)); };
  }
  c["menu.mp3"] = [] { return music::menuTheme(seedOf("menu.mp3")); };
  c["selectLevel-short.mp3"] = [] { return music::selectLevelSting(seedOf("selectLevel-short.mp3")); };
  c["medalCeremonyLong.mp3"] = [] { return music::medalCeremony(seedOf("medalCeremonyLong.mp3")); };
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const auto sounds = catalogue();
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& [name, make] : sounds) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: kestro-sound-gen NAME OUT_FILE | --list\n");
    return 2;
  }
  const auto it = sounds.find(argv[1]);
  if (it == sounds.end()) {
    std::fprintf(stderr, "sound-gen: no sound named \"%s\"\n", argv[1]);
    return 2;
  }
  const std::string name = argv[1];
  // The format follows NAME, not the extension of OUT_FILE.
  const bool mp3 = name.size() > 4 && name.compare(name.size() - 4, 4, ".mp3") == 0;
  Buffer b = it->second();
  if (!write(argv[2], b, mp3)) return 1;
  std::printf("sound-gen: %s, %.2f s\n", name.c_str(), static_cast<double>(b.size()) / kRate);
  return 0;
}
