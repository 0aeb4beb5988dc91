/*
 * Sound is built sample by sample in float buffers at one fixed rate. Oscillators and the random
 * generator supply raw samples, filters and envelopes shape them, and the buffer helpers then mix,
 * level, clip and fade the result. Oscillator and Biquad carry state between calls, so each voice
 * needs its own instance, called once per output sample in order.
 */
#pragma once

// Small building blocks for synthesizing the game's effects and music.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// Rounds to the nearest sample: 0.01 s gives 441.
inline int samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
// MIDI note 69 is 440 Hz and 12 steps double it, so 81 gives 880. Fractional notes work too.
inline double noteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

class Rng {
public:
  explicit Rng(std::uint32_t seed) : engine_(seed) {}
  double uniform(double lo = 0.0, double hi = 1.0) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
  double noise() { return uniform(-1.0, 1.0); }
  // Results run from 0 to n - 1, so n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

private:
  std::mt19937 engine_;
};

// Band-limited sawtooth and pulse through polyBLEP, so high notes do not alias.
class Oscillator {
public:
  double saw(double hz) {
    const double dt = hz / kRate;
    // The correction rounds off the jump at the wrap: at phase 0 the raw value is -1 and blep
    // gives -1, leaving 0, the middle of the jump.
    double v = 2.0 * phase_ - 1.0 - blep(phase_, dt);
    advance(dt);
    return v;
  }
  double pulse(double hz, double width = 0.5) {
    const double dt = hz / kRate;
    double v = phase_ < width ? 1.0 : -1.0;
    v += blep(phase_, dt);
    // Shifts the phase so that the falling edge lies at 0, where blep expects an edge. With width
    // 0.5, phase 0.2 becomes 0.7.
    double shifted = phase_ - width;
    if (shifted < 0) shifted += 1.0;
    v -= blep(shifted, dt);
    advance(dt);
    return v;
  }
  double sine(double hz) {
    const double v = std::sin(2.0 * kPi * phase_);
    advance(hz / kRate);
    return v;
  }
  void reset(double phase = 0.0) { phase_ = phase; }

private:
  static double blep(double t, double dt) {
    if (dt <= 0) return 0;
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
      t = (t - 1.0) / dt;
      return t * t + t + t + 1.0;
    }
    return 0.0;
  }
  void advance(double dt) {
    phase_ += dt;
    // Keeps the phase in 0 to 1 even when a step is negative or longer than a whole cycle.
    phase_ -= std::floor(phase_);
  }
  double phase_ = 0.0;
};

// Robert Bristow-Johnson's biquads.
class Biquad {
public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad() = default;
  Biquad(Kind kind, double hz, double q) { set(kind, hz, q); }
  // Replaces the coefficients but keeps the sample history, so the cutoff can be swept while a
  // sound runs. q must not be zero.
  void set(Kind kind, double hz, double q) {
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    const double w = 2.0 * kPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    double b0, b1, b2;
    switch (kind) {
      case Kind::LowPass:
        b0 = (1 - c) / 2;
        b1 = 1 - c;
        b2 = (1 - c) / 2;
        break;
      case Kind::HighPass:
        b0 = (1 + c) / 2;
        b1 = -(1 + c);
        b2 = (1 + c) / 2;
        break;
      default:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * c / a0;
    a2_ = (1 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older slot is filled first; the other order would lose x1_.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

private:
  // These defaults pass the input through unchanged until set is called.
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Attack-decay envelope over a note: linear rise, exponential fall.
inline double adEnvelope(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

inline void addAt(Buffer& out, const Buffer& in, int offset, double gain) {
  if (offset < 0) return;
  // Grows the target as needed, so mixing past its end lengthens the sound.
  if (out.size() < in.size() + offset) out.resize(in.size() + offset, 0.0f);
  for (std::size_t i = 0; i < in.size(); ++i) out[i + offset] += static_cast<float>(in[i] * gain);
}

inline double peak(const Buffer& b) {
  double p = 0;
  for (float v : b) p = std::max(p, static_cast<double>(std::fabs(v)));
  return p;
}

inline void normalise(Buffer& b, double target) {
  const double p = peak(b);
  // Silence has no peak to scale by and would divide by zero.
  if (p <= 0) return;
  for (float& v : b) v = static_cast<float>(v * target / p);
}

// Short fades at both ends so a sound never starts or stops with a click.
inline void fadeEnds(Buffer& b, double inSeconds, double outSeconds) {
  const int n = static_cast<int>(b.size());
  const int fi = std::min(n, samples(inSeconds)), fo = std::min(n, samples(outSeconds));
  for (int i = 0; i < fi; ++i) b[i] = static_cast<float>(b[i] * (static_cast<double>(i) / fi));
  for (int i = 0; i < fo; ++i) b[n - 1 - i] = static_cast<float>(b[n - 1 - i] * (static_cast<double>(i) / fo));
}

inline void softClip(Buffer& b, double drive) {
  // Dividing by tanh(drive) keeps an input of 1 at 1, whatever the non-zero drive.
  const double norm = std::tanh(drive);
  for (float& v : b) v = static_cast<float>(std::tanh(v * drive) / norm);
}

}  // namespace synth
