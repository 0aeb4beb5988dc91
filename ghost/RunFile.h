#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One frame of a recorded race: its frame time and what the race read at its start.
struct RunFrame {
  float dt = 0.0f;
  // The game's clock at this frame, given only when it is not the last frame's clock plus dt (time
  // that passed without frames).
  bool hasClock = false;
  double clock = 0.0;
  bool gas = false, brake = false, left = false, right = false;
  bool paused = false;
  // The lean besides the pads: balancing by tilt, the accelerometer's x reading as the input layer
  // keeps it (g, already transformed); balancing by the pads, a gamepad stick's lean (-1 ... 1).
  float tilt = 0.0f;
  // 0 touch, 1 tilt balancing; sensitivity 0 ... 1.
  int balanceType = 0;
  float balanceSensitivity = 0.0f;
};

// A race as its inputs: enough to run it again exactly and check what it claims.
struct RunFile {
  static constexpr char kMagic[4] = {'K', 'R', 'U', 'N'};
  static constexpr std::uint8_t kVersion = 2;
  // No race comes near these; a file past them is refused before anything is built.
  static constexpr std::uint32_t kMaxFrames = 300000;  // 20 minutes at 240 frames a second
  static constexpr std::size_t kMaxPayloadBytes = 8u * 1024u * 1024u;
  static constexpr std::size_t kMaxWorldNameLength = 32;

  std::string world;
  int truck = 1;
  // What decided the outcome: the content (script, groups, ground shapes, truck entry, physics
  // numbers) and the simulation version.
  std::uint64_t fingerprint = 0;
  std::uint32_t simulationVersion = 0;
  // The machine and math library the race was simulated with (thisBuild() of the recording game):
  // builds whose sines, cosines and powers differ cannot reproduce each other's races.
  std::string build;
  // The game's random generator as the world began to load, and as the run ended.
  std::uint64_t seed = 0;
  std::uint64_t finalRandomState = 0;
  // The game's clock when the race world was loaded.
  double startClock = 0.0;
  // The track's treasure had been found before (it is then not laid).
  bool treasureFound = false;

  // What the run claims at its last frame.
  bool finished = false;
  std::int32_t raceTimeMs = 0;
  double finalX = 0.0, finalY = 0.0, finalAngle = 0.0, finalVx = 0.0, finalVy = 0.0;

  std::vector<RunFrame> frames;

  // The file's bytes: magic, version, then one zlib stream of the fields and frames.
  std::string encode() const;
  // False, with the one line that says why, for anything that is not one whole, well-formed run.
  static bool decode(const std::string& bytes, RunFile& run, std::string& problem);

  // This program's architecture and C library, e.g. "x86_64-glibc", "wasm32-musl".
  static std::string thisBuild();

  // The seconds of the claimed time.
  double getRaceTime() const { return raceTimeMs * 0.001; }
};

// The frame-time quantum of a live game: frame times are whole multiples of it, exact in a float.
constexpr double kRunFrameTick = 1.0 / 4096.0;
