/*
 * Turns a run into compact bytes and back. encode writes the head, splits the frames into three
 * streams that hold tilt, balance and clock only where a frame needs them, and compresses the
 * whole. decode checks the mark, version and length, inflates, and rebuilds each frame from its
 * own bytes and the values carried over from the frame before. It fills a run of its own and hands
 * it over after the last check, so a refused file leaves the caller's run as it was.
 */
#include "ghost/RunFile.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "data/KestroCrypto.h"

// Layout (little-endian): "KRUN", the version byte, the payload's length (u32), then the payload as
// one zlib stream. The payload: the world (u8 length, letters), truck u8, fingerprint u64,
// simulation version u32, the build (u8 length, letters), seed u64, final random state u64, start clock f64, treasure
// u8, finished u8, race time ms i32, final x, y, angle, vx, vy f64, the frame tick f32, the frame count u32, the
// lengths (u32) of the first two of three streams, then the streams, like with like:
//   frame times: per frame a byte, 1-255 ticks, or 0 and the frame time as f32;
//   flags: per frame gas, brake, left, right, paused, then whether a tilt reading, a balance
//   setting and a clock value follow in the third stream;
//   the rest, in frame order: tilt as a varint, 0 and the reading as f32 or 1 + the zigzagged
//   change in 1/4096 g; balance as type u8 and sensitivity f32; clock as f64.
// The flags carry the pads' state rather than their changes, so a held pad repeats one byte that
// zlib folds away.

namespace {

// The eight bits of a frame's flag byte are all taken, so one more flag needs a wider field and a
// new kVersion.
constexpr std::uint8_t kGas = 1, kBrake = 2, kLeft = 4, kRight = 8, kPaused = 16, kTilt = 32, kBalance = 64,
                       kClock = 128;
// A power of two, so a reading on this grid survives the division and the multiplication back
// without rounding.
constexpr double kTiltStep = 1.0 / 4096.0;
// The limits from here to kRandomMask serve decode's checks. Its refusal texts spell out some of
// the numbers, so the two have to change together.
constexpr double kMaxTilt = 64.0;
constexpr double kMaxFrameTime = 16.0;
constexpr std::int32_t kMaxRaceTimeMs = 1000000000;
constexpr std::uint64_t kRandomMask = (std::uint64_t{1} << 48) - 1;

// Appends values to out with the lowest byte first. Shifting the value, rather than copying its
// memory, gives the same bytes on a host of either byte order: the u32 0x01020304 becomes 04 03 02
// 01.
class Writer {
public:
  void u8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Goes through the bits, since a cast to an integer would drop the fraction.
  void f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
  void f64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    u64(bits);
  }
  // Seven bits to a byte, lowest first, with the high bit set while more follow: 300 becomes AC
  // 02, and values below 128 take one byte.
  void varint(std::uint64_t v) {
    while (v >= 0x80) {
      u8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    u8(static_cast<std::uint8_t>(v));
  }
  std::string out;
};

// Reads back what Writer wrote, moving forward through the string. It holds a reference, so the
// string has to outlive the reader. A read that runs out of bytes returns false and may leave part
// of a value behind, so the caller has to stop there.
class Reader {
public:
  explicit Reader(const std::string& bytes) : in(bytes) {}
  bool u8(std::uint8_t& v) {
    if (pos >= in.size()) return fail();
    v = static_cast<std::uint8_t>(in[pos++]);
    return true;
  }
  bool u32(std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b;
      if (!u8(b)) return false;
      v |= static_cast<std::uint32_t>(b) << (8 * i);
    }
    return true;
  }
  bool u64(std::uint64_t& v) {
    v = 0;
    for (int i = 0; i < 8; ++i) {
      std::uint8_t b;
      if (!u8(b)) return false;
      v |= static_cast<std::uint64_t>(b) << (8 * i);
    }
    return true;
  }
  bool f32(float& v) {
    std::uint32_t bits;
    if (!u32(bits)) return false;
    std::memcpy(&v, &bits, 4);
    return true;
  }
  bool f64(double& v) {
    std::uint64_t bits;
    if (!u64(bits)) return false;
    std::memcpy(&v, &bits, 8);
    return true;
  }
  bool varint(std::uint64_t& v) {
    v = 0;
    // The shifts run from 0 to 63, which allows ten bytes; a tenth byte that still announces
    // another is refused.
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b;
      if (!u8(b)) return false;
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool atEnd() const { return pos == in.size(); }
  std::size_t left() const { return in.size() - pos; }
  // The next n bytes as a reader of their own (n must be left()).
  std::string take(std::size_t n) {
    // substr would quietly shorten the part if n were too large, while pos would still move by n,
    // past the end, where left() wraps round to a huge number.
    std::string part = in.substr(pos, n);
    pos += n;
    return part;
  }
  bool cut() const { return cut_; }

private:
  bool fail() {
    cut_ = true;
    return false;
  }
  const std::string& in;
  std::size_t pos = 0;
  bool cut_ = false;
};

// Moves the sign into the lowest bit, so small changes in either direction make short varints: 0,
// -1, 1, -2 become 0, 1, 2, 3. For a negative v, v >> 63 is all ones and the xor flips the doubled
// bits.
std::uint64_t zigzag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// An even value is halved, an odd one halved and inverted: 3 gives 1 ^ -1, which is -2.
std::int64_t unzigzag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

// The reading in whole steps of 1/4096 g, when it is exactly that.
bool tiltSteps(float tilt, std::int64_t& steps) {
  const double scaled = static_cast<double>(tilt) / kTiltStep;
  // The negated comparison turns NaN away as well, and the bound keeps the cast below in range.
  // 0.25 g is 1024 steps; 0.1 g would be about 409.6 and is refused.
  if (!(std::fabs(scaled) < 1e9) || scaled != std::floor(scaled)) return false;
  steps = static_cast<std::int64_t>(scaled);
  return true;
}

// The run's tick: the one frame time of a run at a fixed step, else the live game's quantum.
float tickFor(const std::vector<RunFrame>& frames) {
  if (frames.empty()) return static_cast<float>(kRunFrameTick);
  for (const RunFrame& f : frames)
    if (f.dt != frames.front().dt) return static_cast<float>(kRunFrameTick);
  // encode divides by the tick, so a run made of zero-length frames takes the default instead of
  // its own frame time.
  return frames.front().dt > 0.0f ? frames.front().dt : static_cast<float>(kRunFrameTick);
}

bool isTime(double v) { return std::isfinite(v) && v >= 0; }

}  // namespace

// Settled at compile time, for example "x86_64-glibc". The name travels in the run, so it has to
// keep to the lower-case letters, digits, _ and - that decode accepts. __GLIBC__ comes from the C
// library's headers, so the includes have to stand before this test.
std::string RunFile::thisBuild() {
#if defined(__wasm32__)
  std::string machine = "wasm32";
#elif defined(__x86_64__)
  std::string machine = "x86_64";
#elif defined(__aarch64__)
  std::string machine = "aarch64";
#else
  std::string machine = "other";
#endif
#if defined(__EMSCRIPTEN__)
  return machine + "-musl";
#elif defined(__GLIBC__)
  return machine + "-glibc";
#elif defined(__APPLE__)
  return machine + "-apple";
#else
  return machine + "-libc";
#endif
}

// The order of the writes is the format: decode reads the same fields in the same order, so a
// change here needs its match there and a new kVersion. The truck and the two name lengths go into
// one byte each, so they have to be within decode's ranges beforehand; a larger number would lose
// its upper bits.
std::string RunFile::encode() const {
  Writer w;
  w.u8(static_cast<std::uint8_t>(world.size()));
  for (char c : world) w.u8(static_cast<std::uint8_t>(c));
  w.u8(static_cast<std::uint8_t>(truck));
  w.u64(fingerprint);
  w.u32(simulationVersion);
  w.u8(static_cast<std::uint8_t>(build.size()));
  for (char c : build) w.u8(static_cast<std::uint8_t>(c));
  w.u64(seed);
  w.u64(finalRandomState);
  w.f64(startClock);
  w.u8(treasureFound ? 1 : 0);
  w.u8(finished ? 1 : 0);
  w.u32(static_cast<std::uint32_t>(raceTimeMs));
  for (double v : {finalX, finalY, finalAngle, finalVx, finalVy}) w.f64(v);
  const float tick = tickFor(frames);
  w.f32(tick);
  w.u32(static_cast<std::uint32_t>(frames.size()));
  Writer times, flags, extra;
  // What the reading side knows before each frame. decode starts from a default RunFrame, so these
  // first values have to equal its defaults, or a first frame taken as unchanged would come back
  // different.
  std::int64_t tiltNow = 0;
  float tiltRaw = 0.0f;
  int balanceType = 0;
  float sensitivity = 0.0f;
  for (const RunFrame& f : frames) {
    const double ticks = static_cast<double>(f.dt) / tick;
    // One byte is enough only if multiplying back gives this very float, which is the product
    // decode forms. With a tick of 0.25, a dt of 0.75 is written as 3, while 0.3 is written as 0
    // and the float.
    if (ticks >= 1 && ticks <= 255 && ticks == std::floor(ticks) && static_cast<float>(ticks * tick) == f.dt) {
      times.u8(static_cast<std::uint8_t>(ticks));
    } else {
      times.u8(0);
      times.f32(f.dt);
    }
    const bool tiltChanged = std::memcmp(&f.tilt, &tiltRaw, 4) != 0;
    const bool balanceChanged = f.balanceType != balanceType || f.balanceSensitivity != sensitivity;
    flags.u8(static_cast<std::uint8_t>((f.gas ? kGas : 0) | (f.brake ? kBrake : 0) | (f.left ? kLeft : 0) |
                                       (f.right ? kRight : 0) | (f.paused ? kPaused : 0) | (tiltChanged ? kTilt : 0) |
                                       (balanceChanged ? kBalance : 0) | (f.hasClock ? kClock : 0)));
    if (tiltChanged) {
      std::int64_t steps;
      // A change in steps needs both readings on the grid; the second call also sets tiltNow from
      // the previous reading. From 0.25 g to 0.5 g the change is 2048 - 1024 = 1024 steps,
      // zigzagged 2048, written as 2049 in two bytes. Adding 1 keeps 0 free to mark a plain float.
      if (tiltSteps(f.tilt, steps) && tiltSteps(tiltRaw, tiltNow)) {
        extra.varint(zigzag(steps - tiltNow) + 1);
      } else {
        extra.varint(0);
        extra.f32(f.tilt);
      }
      tiltRaw = f.tilt;
    }
    if (balanceChanged) {
      extra.u8(static_cast<std::uint8_t>(f.balanceType));
      extra.f32(f.balanceSensitivity);
      balanceType = f.balanceType;
      sensitivity = f.balanceSensitivity;
    }
    if (f.hasClock) extra.f64(f.clock);
  }

  // Like with like: the frame times, then the flag bytes, then what the flags announce.
  w.u32(static_cast<std::uint32_t>(times.out.size()));
  w.u32(static_cast<std::uint32_t>(flags.out.size()));
  w.out += times.out;
  w.out += flags.out;
  w.out += extra.out;

  // These nine bytes stay uncompressed, so decode can judge the mark, the version and the size
  // before it inflates anything.
  std::string file(kMagic, 4);
  file.push_back(static_cast<char>(kVersion));
  Writer length;
  length.u32(static_cast<std::uint32_t>(w.out.size()));
  file += length.out;
  file += KestroCrypto::compressString(w.out, 9);
  return file;
}

// Refuses at the first value that does not fit, with the reason in problem, which stays untouched
// on success. Many checks are written as a negated range, because NaN fails each comparison and is
// refused along with the values outside.
bool RunFile::decode(const std::string& bytes, RunFile& run, std::string& problem) {
  auto refuse = [&problem](const std::string& why) {
    problem = why;
    return false;
  };
  // The size is tested first, so the comparison and the reads of bytes 4 to 8 stay inside the
  // string.
  if (bytes.size() < 9 || std::memcmp(bytes.data(), kMagic, 4) != 0) return refuse("not a run file (no KRUN mark)");
  if (static_cast<std::uint8_t>(bytes[4]) != kVersion)
    return refuse("run file version " + std::to_string(static_cast<std::uint8_t>(bytes[4])) + ", this build reads " +
                  std::to_string(kVersion));
  std::uint32_t length = 0;
  // Without the inner cast, a byte above 0x7F could be a negative char and fill the upper bits
  // with ones.
  for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[5 + i])) << (8 * i);
  if (length > kMaxPayloadBytes) return refuse("the run says it holds " + std::to_string(length) + " bytes, too many");
  std::string payload;
  const KestroCrypto::InflateResult inflated = KestroCrypto::inflateStream(bytes.substr(9), payload, length);
  switch (inflated.end) {
    case KestroCrypto::Inflated::Whole:
      break;
    case KestroCrypto::Inflated::TooLarge:
      return refuse("the run holds more than the " + std::to_string(length) + " bytes it says");
    case KestroCrypto::Inflated::BytesAfter:
      return refuse("bytes follow the run's data");
    default:
      return refuse("the run's data is cut short or damaged");
  }
  // A stream can end properly and still hold less than the head says.
  if (payload.size() != length)
    return refuse("the run holds " + std::to_string(payload.size()) + " bytes, it says " + std::to_string(length));

  Reader r(payload);
  RunFile out;
  std::uint8_t n = 0, u = 0;
  if (!r.u8(n)) return refuse("the run's data is cut short");
  if (n == 0 || n > kMaxWorldNameLength) return refuse("the run's world name has " + std::to_string(n) + " letters");
  for (int i = 0; i < n; ++i) {
    if (!r.u8(u)) return refuse("the run's data is cut short");
    const char c = static_cast<char>(u);
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'))
      return refuse("the run's world name holds a character other than letters, digits and _");
    out.world.push_back(c);
  }
  std::uint8_t truck = 0, treasure = 0, finished = 0;
  std::uint32_t raceTime = 0, frameCount = 0;
  float tick = 0;
  if (!r.u8(truck) || !r.u64(out.fingerprint) || !r.u32(out.simulationVersion) || !r.u8(n))
    return refuse("the run's data is cut short");
  // Unlike the world's name, the build's name may be empty.
  if (n > kMaxWorldNameLength) return refuse("the run's build name has " + std::to_string(n) + " letters");
  for (int i = 0; i < n; ++i) {
    if (!r.u8(u)) return refuse("the run's data is cut short");
    const char c = static_cast<char>(u);
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '_' || c == '-'))
      return refuse("the run's build name holds a character other than a-z, digits, _ and -");
    out.build.push_back(c);
  }
  if (!r.u64(out.seed) || !r.u64(out.finalRandomState) || !r.f64(out.startClock) || !r.u8(treasure) ||
      !r.u8(finished) || !r.u32(raceTime) || !r.f64(out.finalX) || !r.f64(out.finalY) || !r.f64(out.finalAngle) ||
      !r.f64(out.finalVx) || !r.f64(out.finalVy) || !r.f32(tick) || !r.u32(frameCount))
    return refuse("the run's data is cut short");
  if (truck < 1 || truck > 8) return refuse("the run's truck " + std::to_string(truck) + " is not 1-8");
  out.truck = truck;
  if (out.seed > kRandomMask || out.finalRandomState > kRandomMask)
    return refuse("the run's random state is wider than 48 bits");
  if (!isTime(out.startClock)) return refuse("the run's start clock is not a time");
  if (treasure > 1 || finished > 1) return refuse("the run's treasure or finish flag is not 0 or 1");
  out.treasureFound = treasure == 1;
  out.finished = finished == 1;
  // Written as the bits of a signed number, so a negative time comes back negative and fails the
  // next check.
  out.raceTimeMs = static_cast<std::int32_t>(raceTime);
  if (out.raceTimeMs < 0 || out.raceTimeMs > kMaxRaceTimeMs) return refuse("the run's race time is out of range");
  for (double v : {out.finalX, out.finalY, out.finalAngle, out.finalVx, out.finalVy})
    if (!std::isfinite(v)) return refuse("the run's final pose is not a finite number");
  if (!(tick > 0.0f && tick <= 1.0f)) return refuse("the run's frame tick is not a time of 0-1 s");
  // Checked before the frames are resized to this count, so the file's number cannot ask for more
  // than kMaxFrames of them.
  if (frameCount == 0 || frameCount > kMaxFrames)
    return refuse("the run has " + std::to_string(frameCount) + " frames, not 1-" + std::to_string(kMaxFrames));

  std::uint32_t timesLength = 0, flagsLength = 0;
  if (!r.u32(timesLength) || !r.u32(flagsLength)) return refuse("the run's data is cut short");
  // Subtracts instead of adding, because the sum of two 32-bit lengths could wrap round and pass.
  // The first test keeps the subtraction from going below zero.
  if (timesLength > r.left() || flagsLength > r.left() - timesLength)
    return refuse("the run's frame streams are longer than its data");
  // The three parts are taken from left to right, so the last one gets the rest. The strings have
  // to live as long as the readers made from them.
  const std::string timesBytes = r.take(timesLength), flagBytes = r.take(flagsLength), extraBytes = r.take(r.left());
  Reader times(timesBytes), flagsIn(flagBytes), extra(extraBytes);

  out.frames.resize(frameCount);
  // The frame before the current one, beside its tilt in whole steps and whether that count is
  // valid.
  RunFrame state;
  std::int64_t tiltSteps = 0;
  bool tiltQuantised = true;
  const auto at = [](std::uint32_t i) { return " at frame " + std::to_string(i + 1); };
  for (std::uint32_t i = 0; i < frameCount; ++i) {
    RunFrame& f = out.frames[i];
    std::uint8_t code = 0, flags = 0;
    if (!times.u8(code)) return refuse("the run's frames are cut short" + at(i));
    if (code == 0) {
      if (!times.f32(f.dt)) return refuse("the run's frames are cut short" + at(i));
    } else {
      f.dt = static_cast<float>(code * static_cast<double>(tick));
    }
    if (!(f.dt >= 0.0f && f.dt <= kMaxFrameTime)) return refuse("the run's frame time is not 0-16 s" + at(i));
    if (!flagsIn.u8(flags)) return refuse("the run's frames are cut short" + at(i));
    f.gas = flags & kGas;
    f.brake = flags & kBrake;
    f.left = flags & kLeft;
    f.right = flags & kRight;
    f.paused = flags & kPaused;
    // A value the flags do not announce carries over from the frame before. The clock does not: a
    // frame has one only when its own flag says so.
    f.tilt = state.tilt;
    f.balanceType = state.balanceType;
    f.balanceSensitivity = state.balanceSensitivity;
    if (flags & kTilt) {
      std::uint64_t v = 0;
      if (!extra.varint(v)) return refuse("the run's frames are cut short" + at(i));
      if (v == 0) {
        if (!extra.f32(f.tilt)) return refuse("the run's frames are cut short" + at(i));
        // The local variable hides the function of the same name, hence the leading colons. For a
        // reading off the grid the function leaves the count alone and returns false, which bars
        // changes in steps until another plain float lands on the grid.
        tiltQuantised = ::tiltSteps(f.tilt, tiltSteps);
      } else {
        if (!tiltQuantised) return refuse("the run's tilt changes by steps from a reading that has none" + at(i));
        const std::int64_t change = unzigzag(v - 1);
        // Two readings within 64 g are at most 2 x 64 x 4096 = 524288 steps apart, so this bound
        // passes each change between valid readings and keeps the sum far from overflow.
        if (change > 1'000'000 || change < -1'000'000) return refuse("the run's tilt jumps out of range" + at(i));
        tiltSteps += change;
        f.tilt = static_cast<float>(static_cast<double>(tiltSteps) * kTiltStep);
      }
      // Stands after both branches, since a plain float and a sum of steps can each leave the
      // range.
      if (!(std::fabs(f.tilt) <= kMaxTilt)) return refuse("the run's tilt reading is beyond 64 g" + at(i));
    }
    if (flags & kBalance) {
      std::uint8_t type = 0;
      if (!extra.u8(type) || !extra.f32(f.balanceSensitivity)) return refuse("the run's frames are cut short" + at(i));
      // 0 and 1 are the values of BalanceControlTouch and BalanceControlTilt.
      if (type > 1) return refuse("the run's balance control " + std::to_string(type) + " is not 0 or 1" + at(i));
      f.balanceType = type;
      if (!(f.balanceSensitivity >= 0.0f && f.balanceSensitivity <= 1.0f))
        return refuse("the run's balance sensitivity is not 0-1" + at(i));
    }
    if (flags & kClock) {
      f.hasClock = true;
      if (!extra.f64(f.clock)) return refuse("the run's frames are cut short" + at(i));
      if (!isTime(f.clock)) return refuse("the run's clock is not a time" + at(i));
    }
    state = f;
  }

  // Each stream has to end exactly with the last frame; bytes left over mean that the frame count,
  // the flags and the lengths do not agree.
  if (!times.atEnd() || !flagsIn.atEnd() || !extra.atEnd()) return refuse("bytes follow the run's last frame");
  run = std::move(out);
  return true;
}
