/*
 * Composes short pieces by rule and renders them to sample buffers. The public functions fill a
 * Song with tempo, key and four chords and hand it to render, which works bar by bar: drums, bass,
 * harmony and melody are synthesised note by note and added to a Mixer at their start times. The
 * Mixer then folds or fades the tail, and the result is clipped and levelled. Random choices come
 * from generators built from the caller's seed and drawn in a fixed order, so adding or moving one
 * draw changes the music that existing seeds give.
 */
#include "tools/assets/sound/Music.h"

#include <array>
#include <vector>

namespace music {
namespace {

using namespace synth;

struct Style {
  double tempo;
  int bars;
  bool minor;
  bool guitar;   // distorted power chords rather than soft stabs
  // render compares this with steps: above 0.3 hats play on all eighths, above 0.5 fills appear,
  // above 0.6 and 0.8 extra kicks join.
  double drive;  // drum density 0..1
  bool loops;    // fold the tail into the start so the piece repeats seamlessly
};

struct Song {
  Style style;
  int root;                   // MIDI note of the key's tonic, around C3
  std::array<int, 4> chords;  // scale degrees 0..6 of the four-bar progression
  double beat() const { return 60.0 / style.tempo; }
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Degrees below 0 or above 6 move by octaves. Subtracting 6 makes the division round down for
// negatives: in major, degree 9 is 4 + 12 = 16, and -1 is 11 - 12 = -1.
int degreeToSemitone(const Song& s, int degree) {
  const int* scale = s.style.minor ? kMinor : kMajor;
  const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  return scale[degree - octave * 7] + 12 * octave;
}

// Sums notes into a buffer with 3 seconds of room past the piece, so that notes near the end can
// ring out before finish decides what happens to that tail.
class Mixer {
public:
  explicit Mixer(double seconds) : length_(samples(seconds)), out_(samples(seconds) + samples(3.0), 0.0f) {}
  void add(const Buffer& note, double at, double gain) { addAt(out_, note, samples(at), gain); }
  Buffer finish(bool loops) {
    Buffer b(out_.begin(), out_.begin() + length_);
    if (loops) {
      // The tail lands on the opening samples, as it would sound on the next pass. The modulo
      // keeps the index in range even if the tail is longer than the piece.
      for (std::size_t i = length_; i < out_.size(); ++i) b[(i - length_) % length_] += out_[i];
    } else {
      fadeEnds(b, 0.0, 1.5);
    }
    return b;
  }

private:
  std::size_t length_;
  Buffer out_;
};

Buffer kick() {
  Buffer b(samples(0.35));
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Frequency falls from 158 Hz towards 48; summing the phase step by step keeps the wave
    // continuous while it moves.
    phase += 2 * kPi * (48 + 110 * std::exp(-t * 35)) / kRate;
    b[i] = static_cast<float>(std::sin(phase) * adEnvelope(t, 0.001, 0.12));
  }
  return b;
}

Buffer snare(Rng& rng) {
  Buffer b(samples(0.25));
  Biquad bp(Biquad::Kind::BandPass, 2200, 0.8);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] = static_cast<float>(bp(rng.noise()) * 1.6 * adEnvelope(t, 0.001, 0.07) +
                              0.5 * std::sin(2 * kPi * 190 * t) * adEnvelope(t, 0.001, 0.05));
  }
  return b;
}

Buffer hat(Rng& rng, double decay) {
  Buffer b(samples(decay * 5));
  Biquad hp(Biquad::Kind::HighPass, 7000, 0.7);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] = static_cast<float>(hp(rng.noise()) * adEnvelope(t, 0.0005, decay));
  }
  return b;
}

Buffer bassNote(double midi, double seconds) {
  Buffer b(samples(seconds + 0.05));
  Oscillator o, sub;
  Biquad lp(Biquad::Kind::LowPass, 700, 1.2);
  const double f = noteHz(midi);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // 4 ms attack, hold until seconds, then a 50 ms release that uses the extra 0.05 s of buffer;
    // the last factor adds a short pluck.
    const double env = std::min(1.0, t / 0.004) * (t < seconds ? 1.0 : std::max(0.0, 1 - (t - seconds) / 0.05)) *
                       (0.7 + 0.3 * std::exp(-t * 8));
    b[i] = static_cast<float>((lp(o.saw(f)) + 0.6 * sub.sine(f)) * env);
  }
  return b;
}

Buffer guitarChord(double rootMidi, double seconds) {
  Buffer b(samples(seconds + 0.1));
  Oscillator o[6];
  Biquad lp(Biquad::Kind::LowPass, 2600, 0.9), hp(Biquad::Kind::HighPass, 90, 0.7);
  const double intervals[3] = {0, 7, 12};
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (int k = 0; k < 3; ++k) {
      const double f = noteHz(rootMidi + intervals[k]);
      // Two saws per note, 0.3% below and above pitch, beat against each other and thicken the
      // sound. Root, fifth and octave hold no third, so the chord suits major and minor alike.
      v += o[k].saw(f * 0.997) + o[k + 3].saw(f * 1.003);
    }
    const double env = std::min(1.0, t / 0.003) * (t < seconds ? 1.0 : std::max(0.0, 1 - (t - seconds) / 0.1)) *
                       (0.6 + 0.4 * std::exp(-t * 4));
    b[i] = static_cast<float>(hp(lp(std::tanh(v * 3.5))) * env);
  }
  return b;
}

Buffer padChord(const std::vector<double>& notes, double seconds) {
  Buffer b(samples(seconds + 0.3));
  std::vector<Oscillator> o(notes.size() * 2);
  Biquad lp(Biquad::Kind::LowPass, 1800, 0.7);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (std::size_t k = 0; k < notes.size(); ++k) {
      const double f = noteHz(notes[k]);
      v += o[2 * k].saw(f * 0.998) + o[2 * k + 1].saw(f * 1.002);
    }
    const double env = std::min(1.0, t / 0.04) * (t < seconds ? 1.0 : std::max(0.0, 1 - (t - seconds) / 0.3));
    // Dividing by the number of notes keeps the level alike for different chord sizes; notes must
    // not be empty.
    b[i] = static_cast<float>(lp(v) * env / notes.size());
  }
  return b;
}

Buffer leadNote(double midi, double seconds, bool square) {
  Buffer b(samples(seconds + 0.12));
  Oscillator o, o2;
  Biquad lp(Biquad::Kind::LowPass, square ? 3200 : 4200, 0.9);
  const double f = noteHz(midi);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Vibrato of 0.4% grows over the first quarter second, so short notes stay steady.
    const double vib = 1 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.25);
    const double env = std::min(1.0, t / 0.01) * (t < seconds ? 1.0 : std::max(0.0, 1 - (t - seconds) / 0.12)) *
                       (0.75 + 0.25 * std::exp(-t * 6));
    const double v = square ? o.pulse(f * vib, 0.3) : 0.6 * o.saw(f * vib) + 0.5 * o2.sine(f * vib * 2);
    b[i] = static_cast<float>(lp(v) * env);
  }
  return b;
}

Buffer render(const Song& s, std::uint32_t seed) {
  Rng rng(seed);
  const double beat = s.beat(), bar = 4 * beat;
  Mixer mix(s.style.bars * bar);
  const Buffer kickNote = kick();
  std::vector<Buffer> snares, hats;
  for (int i = 0; i < 4; ++i) {
    snares.push_back(snare(rng));
    hats.push_back(hat(rng, 0.025 + 0.01 * i));
  }
  // A two-bar motif of eighth notes (-99 = rest), repeated with small changes.
  std::vector<int> motif(16);
  int degree = 7 + rng.pick(3);
  for (int i = 0; i < 16; ++i) {
    if (i % 4 != 0 && rng.uniform() < 0.25) {
      motif[i] = -99;
      continue;
    }
    // A walk of at most two scale steps, held to 4..13, so a pitch can never equal the rest mark
    // -99.
    degree += rng.pick(5) - 2;
    degree = std::clamp(degree, 4, 13);
    motif[i] = degree;
  }
  const bool squareLead = rng.uniform() < 0.5;

  for (int b = 0; b < s.style.bars; ++b) {
    const double t0 = b * bar;
    const int chordDegree = s.chords[b % 4];
    const int chordRoot = s.root + degreeToSemitone(s, chordDegree);
    // Drums.
    for (int e = 0; e < 8; ++e) {
      const double t = t0 + e * beat / 2;
      if (e == 0 || e == 4 || (s.style.drive > 0.6 && e == 5) || (s.style.drive > 0.8 && e == 3 && b % 2))
        mix.add(kickNote, t, 0.9);
      if (e == 2 || e == 6) mix.add(snares[rng.pick(4)], t, 0.55);
      if (s.style.drive > 0.3 || e % 2 == 0) mix.add(hats[rng.pick(4)], t, e % 2 ? 0.22 : 0.3);
    }
    if (b % 4 == 3 && s.style.drive > 0.5)  // a fill into the next phrase
      for (int k = 0; k < 4; ++k) mix.add(snares[k], t0 + 3 * beat + k * beat / 4, 0.3 + 0.08 * k);
    // Bass: driving eighths on the chord root, octave on the offbeats of the second half.
    for (int e = 0; e < 8; ++e) {
      const int note = chordRoot - 12 + ((e % 2 && e > 3) ? 12 : 0);
      mix.add(bassNote(note, beat / 2 * 0.85), t0 + e * beat / 2, 0.42);
    }
    // Harmony.
    if (s.style.guitar) {
      for (int hit : {0, 3, 4, 6})
        mix.add(guitarChord(chordRoot, beat / 2 * (hit == 4 ? 1.9 : 0.9)), t0 + hit * beat / 2, 0.17);
    } else {
      // Third and fifth are taken as scale steps, so the key decides the quality: in major, degree
      // 0 gives 0, 4, 7 and degree 5 gives 9, 12, 16, a minor chord.
      std::vector<double> notes = {double(chordRoot), double(s.root + degreeToSemitone(s, chordDegree + 2)),
                                   double(s.root + degreeToSemitone(s, chordDegree + 4)), double(chordRoot + 12)};
      mix.add(padChord(notes, bar * 0.95), t0, 0.32);
    }
    // Melody from the third bar on, leaving room for an intro.
    if (b >= 2) {
      const int half = (b % 2) * 8;
      for (int e = 0; e < 8; ++e) {
        int d = motif[half + e];
        if (d == -99) continue;
        if (b % 4 == 3 && e >= 6) d = chordDegree + 7;  // land each phrase on the chord
        const int note = s.root + 12 + degreeToSemitone(s, d);
        // Notes before a rest or the barline ring longer, 1.6 eighths instead of 0.9.
        const bool last = e == 7 || motif[half + (e + 1) % 8] == -99;
        mix.add(leadNote(note, beat / 2 * (last ? 1.6 : 0.9), squareLead), t0 + e * beat / 2, 0.2);
      }
    }
  }
  // Folding comes first so that the clip sees the summed tail, and normalise last because clipping
  // changes the peak.
  Buffer out = mix.finish(s.style.loops);
  softClip(out, 1.3);
  normalise(out, 0.6);
  return out;
}

const std::array<std::array<int, 4>, 6> kProgressions = {{
    {0, 5, 3, 4},
    {0, 3, 4, 3},
    {0, 4, 5, 3},
    {5, 3, 0, 4},
    {0, 6, 5, 4},
    {0, 3, 0, 4},
}};

}  // namespace

Buffer raceTrack(std::uint32_t seed) {
  Rng rng(seed);
  Song s;
  // 128 to 160 in steps of 8.
  const double tempo = 128 + 8 * rng.pick(5);
  s.style = {tempo, 8, rng.uniform() < 0.5, rng.uniform() < 0.7, 0.6 + 0.4 * rng.uniform(), true};
  s.root = 45 + rng.pick(8);
  s.chords = kProgressions[rng.pick(static_cast<int>(kProgressions.size()))];
  return render(s, seed);
}

// Tempo, key and chords are fixed; the seed changes the motif, the lead's waveform, the drum picks
// and their noise. Eight bars of four beats at 112 last 17.1 s.
Buffer menuTheme(std::uint32_t seed) {
  Song s;
  s.style = {112, 8, false, false, 0.4, true};
  s.root = 48;
  s.chords = {0, 5, 3, 4};
  return render(s, seed);
}

Buffer selectLevelSting(std::uint32_t seed) {
  Song s;
  s.style = {120, 4, false, false, 0.5, true};
  s.root = 50;
  s.chords = {0, 3, 4, 0};
  return render(s, seed);
}

// loops is false, so the last 1.5 s fade out instead of wrapping; at drive 0.2 the hats play on
// the beats only and there are no fills.
Buffer medalCeremony(std::uint32_t seed) {
  Song s;
  s.style = {96, 8, false, false, 0.2, false};
  s.root = 46;
  s.chords = {0, 3, 4, 0};
  return render(s, seed);
}

}  // namespace music
