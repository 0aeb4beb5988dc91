// The run file: what is written is read back exactly, and anything malformed is refused with one
// line before a game is built for it.
#include "ghost/RunFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "data/KestroCrypto.h"
#include "ghost/RunLink.h"

namespace {

RunFrame frame(float dt) {
  RunFrame f;
  f.dt = dt;
  f.balanceType = 1;
  f.balanceSensitivity = 0.5f;
  return f;
}

// A run touching every way a frame is stored: ticked and odd frame times, held and changing pads,
// tilt in steps and off them, balance changes, a pause and a clock jump.
RunFile sampleRun() {
  RunFile run;
  run.world = "0_3";
  run.truck = 4;
  run.fingerprint = 0x0123456789abcdefull;
  run.simulationVersion = 7;
  run.build = "x86_64-glibc";
  run.seed = 0x1234567890ull;
  run.finalRandomState = 0xfedcba98765ull;
  run.startClock = 12.345678901234;
  run.treasureFound = true;
  run.finished = true;
  run.raceTimeMs = 61234;
  run.finalX = 33930.712345;
  run.finalY = -90.42;
  run.finalAngle = -0.3;
  // Narrowed to a float, 1e-300 would become 0, and -0.0 equals 0.0 under ==, so these two show
  // whether a double is stored whole, sign included.
  run.finalVx = 1e-300;
  run.finalVy = -0.0;
  // Gas goes on at frame 101 and stays on, right is held for the first ten frames of each fifty,
  // and frame times alternate between 68 and 69 ticks. Tilt is rounded to steps of 1/4096: at i =
  // 1 the sine gives 199.67, so the frame gets 200 / 4096 = 0.048828125, which a float holds
  // exactly.
  for (int i = 0; i < 400; ++i) {
    RunFrame f = frame(static_cast<float>((68 + i % 2) * kRunFrameTick));
    f.gas = i > 100;
    f.right = i % 50 < 10;
    f.tilt = static_cast<float>(std::nearbyint(std::sin(i * 0.1) * 2000) / 4096.0);
    run.frames.push_back(f);
  }
  // These edits must come after the loop, since they overwrite frames it has filled. Ordinary
  // values follow the odd ones, so the way back to the common form is tested too.
  run.frames[7].dt = 0.0123f;      // not a whole number of ticks
  run.frames[8].dt = 0.2f;         // beyond 255 ticks
  run.frames[9].tilt = 0.1f;       // off the 1/4096 g steps
  run.frames[10].tilt = 0.25f;     // back on them
  // Frame 21 has type 1 again and frame 22 has sensitivity 0.5 again, so at frame 21 both settings
  // change at once.
  run.frames[20].balanceType = 0;  // the options changed mid-race
  run.frames[21].balanceSensitivity = 0.9f;
  for (int i = 30; i < 40; ++i) run.frames[i].paused = true;
  run.frames[41].hasClock = true;  // time passed without frames
  run.frames[41].clock = 99.5;
  return run;
}

void expectSameRun(const RunFile& a, const RunFile& b) {
  EXPECT_EQ(a.world, b.world);
  EXPECT_EQ(a.truck, b.truck);
  EXPECT_EQ(a.fingerprint, b.fingerprint);
  EXPECT_EQ(a.simulationVersion, b.simulationVersion);
  EXPECT_EQ(a.build, b.build);
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_EQ(a.finalRandomState, b.finalRandomState);
  EXPECT_EQ(a.treasureFound, b.treasureFound);
  EXPECT_EQ(a.finished, b.finished);
  EXPECT_EQ(a.raceTimeMs, b.raceTimeMs);
  // Only doubles go into these arrays, so there is no padding to upset memcmp. Comparing bits also
  // tells -0.0 from 0.0, which EXPECT_EQ would take as equal.
  const double x[] = {a.startClock, a.finalX, a.finalY, a.finalAngle, a.finalVx, a.finalVy};
  const double y[] = {b.startClock, b.finalX, b.finalY, b.finalAngle, b.finalVx, b.finalVy};
  EXPECT_EQ(std::memcmp(x, y, sizeof x), 0) << "the numbers come back bit for bit";
  // Leaves this function when the counts differ, because the loop below indexes b.frames by the
  // length of a.frames.
  ASSERT_EQ(a.frames.size(), b.frames.size());
  for (std::size_t i = 0; i < a.frames.size(); ++i) {
    const RunFrame &f = a.frames[i], &g = b.frames[i];
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(std::memcmp(&f.dt, &g.dt, sizeof f.dt), 0);
    EXPECT_EQ(std::memcmp(&f.tilt, &g.tilt, sizeof f.tilt), 0);
    EXPECT_EQ(f.gas, g.gas);
    EXPECT_EQ(f.brake, g.brake);
    EXPECT_EQ(f.left, g.left);
    EXPECT_EQ(f.right, g.right);
    EXPECT_EQ(f.paused, g.paused);
    EXPECT_EQ(f.balanceType, g.balanceType);
    EXPECT_EQ(f.balanceSensitivity, g.balanceSensitivity);
    EXPECT_EQ(f.hasClock, g.hasClock);
    // A clock counts only in a frame that sets hasClock; elsewhere the two values may differ.
    if (f.hasClock) {
      EXPECT_EQ(f.clock, g.clock);
    }
  }
}

TEST(RunFile, WhatIsWrittenIsReadBackExactly) {
  const RunFile run = sampleRun();
  RunFile back;
  std::string problem;
  ASSERT_TRUE(RunFile::decode(run.encode(), back, problem)) << problem;
  expectSameRun(run, back);
}

TEST(RunFile, AFixedStepRunStoresItsFramesInAFewBytes) {
  RunFile run = sampleRun();
  run.frames.assign(3600, frame(1.0f / 60));  // a minute of frames that change nothing
  RunFile back;
  std::string problem;
  const std::string bytes = run.encode();
  ASSERT_TRUE(RunFile::decode(bytes, back, problem)) << problem;
  EXPECT_EQ(back.frames[3599].dt, 1.0f / 60);
  // 200 bytes are 1600 bits, less than half a bit for each of the 3600 frames, so the limit holds
  // only while repeated frames cost almost nothing.
  EXPECT_LT(bytes.size(), 200u);
}

// The payload of a file, to damage in ways the encoder never would.
std::string withPayload(const std::string& payload) {
  // The header is nine bytes: four of magic, one of version, and the uncompressed payload length
  // in four bytes, lowest first. A payload of 300 bytes (0x12C) gives 2C 01 00 00. The length is
  // taken from the payload passed in, so a damaged payload still gets a matching header and the
  // refusal has to come from its content.
  std::string file(RunFile::kMagic, 4);
  file.push_back(static_cast<char>(RunFile::kVersion));
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((payload.size() >> (8 * i)) & 0xFF));
  return file + KestroCrypto::compressString(payload, 9);
}

// Undoes withPayload by skipping the nine header bytes. It makes no check of its own, so pass it a
// file that encode has just produced.
std::string payloadOf(const std::string& file) {
  std::string payload;
  KestroCrypto::inflateStream(file.substr(9), payload, RunFile::kMaxPayloadBytes);
  return payload;
}

TEST(RunFile, RefusesWhatIsNotAWholeWellFormedRun) {
  const std::string good = sampleRun().encode();
  // Relies on encode writing bad values as they are: the refusal under test is the one made by
  // decode.
  const auto edited = [](std::function<void(RunFile&)> edit) {
    RunFile run = sampleRun();
    edit(run);
    return run.encode();
  };
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  // The rows go from the header to the stream and then to the fields inside the payload. Offset 4
  // is the version byte and offsets 5 to 8 are the length, so ff ff ff 7f there reads as
  // 0x7fffffff. The text in says is a fragment of the expected message, not the whole of it.
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "not a run file"},
      {"a ghost file", KestroCrypto::compressString("0.000 0 0\n", 9), "not a run file"},
      {"another version", std::string(good).replace(4, 1, 1, '\x01'), "version 1"},
      {"a length past the limit", std::string(good).replace(5, 4, "\xff\xff\xff\x7f"), "too many"},
      {"a length shorter than the data", std::string(good).replace(5, 1, 1, static_cast<char>(good[5] - 1)),
       "more than"},
      {"bytes after the stream", good + "x", "bytes follow"},
      {"a damaged check value", std::string(good).replace(good.size() - 1, 1, 1, static_cast<char>(good.back() ^ 1)),
       "damaged"},
      {"bytes after the last frame", withPayload(payloadOf(good) + "x"), "bytes follow the run's last frame"},
      {"frames cut off", withPayload(payloadOf(good).substr(0, payloadOf(good).size() - 3)), "cut short"},
      {"no world", edited([](RunFile& r) { r.world.clear(); }), "world name"},
      {"a path for a world", edited([](RunFile& r) { r.world = "../0_3"; }), "world name"},
      {"a build name with a space", edited([](RunFile& r) { r.build = "x86 64"; }), "build name"},
      {"truck 0", edited([](RunFile& r) { r.truck = 0; }), "truck 0"},
      {"truck 9", edited([](RunFile& r) { r.truck = 9; }), "truck 9"},
      {"a seed past 48 bits", edited([](RunFile& r) { r.seed = 1ull << 50; }), "48 bits"},
      {"a start clock before 0", edited([](RunFile& r) { r.startClock = -1; }), "start clock"},
      {"a negative race time", edited([](RunFile& r) { r.raceTimeMs = -5; }), "race time"},
      {"an infinite pose", edited([](RunFile& r) { r.finalX = HUGE_VAL; }), "final pose"},
      {"no frames", edited([](RunFile& r) { r.frames.clear(); }), "0 frames"},
      {"a frame time that is not a number", edited([](RunFile& r) { r.frames[5].dt = nan; }), "frame time"},
      {"a negative frame time", edited([](RunFile& r) { r.frames[5].dt = -0.01f; }), "frame time"},
      {"a tilt that is not a number", edited([](RunFile& r) { r.frames[5].tilt = nan; }), "tilt"},
      {"a tilt of 100 g", edited([](RunFile& r) { r.frames[5].tilt = 100; }), "64 g"},
      {"balance control 2", edited([](RunFile& r) { r.frames[5].balanceType = 2; }), "balance control 2"},
      {"a sensitivity past 1", edited([](RunFile& r) { r.frames[5].balanceSensitivity = 1.5f; }), "sensitivity"},
      {"a clock before 0", edited([](RunFile& r) {
         // The flag has to be set along with the value, as a frame without it carries no clock to
         // refuse.
         r.frames[5].hasClock = true;
         r.frames[5].clock = -3;
       }),
       "clock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFile run;
    std::string problem;
    EXPECT_FALSE(RunFile::decode(c.bytes, run, problem));
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << "one line";
    // This holds even for the file with bytes after its last frame, where the frames themselves
    // are whole.
    EXPECT_TRUE(run.frames.empty()) << "nothing is handed back";
  }
}

TEST(RunFile, EveryCutOfAFileIsRefused) {
  const std::string good = sampleRun().encode();
  // Lengths 0 to 8 cut into the header and longer ones into the compressed stream. The full length
  // is left out, since that file is valid.
  for (std::size_t length = 0; length < good.size(); ++length) {
    RunFile run;
    std::string problem;
    EXPECT_FALSE(RunFile::decode(good.substr(0, length), run, problem)) << "cut at " << length;
    EXPECT_FALSE(problem.empty());
  }
}

TEST(RunLink, ARunSurvivesTheRoundTripThroughALink) {
  const std::string bytes = sampleRun().encode();
  const std::string link = RunLink::linkFor(bytes, "https://example.org/kestro.html");
  // With a start position of 0, rfind can match only at the beginning, so this tests for a prefix.
  EXPECT_EQ(link.rfind("https://example.org/kestro.html#run=", 0), 0u);
  // The search starts five characters past the marker, because "#run=" itself contains one of the
  // characters looked for.
  EXPECT_EQ(link.find_first_of("+/=", link.find("#run=") + 5), std::string::npos) << "URL-safe, unpadded";
  std::string back, problem;
  ASSERT_TRUE(RunLink::decode(link, back, problem)) << problem;
  EXPECT_EQ(back, bytes);
  RunFile run;
  EXPECT_TRUE(RunFile::decode(back, run, problem)) << problem;
  // Every length of tail (none, one or two bytes past a group of three) and the bare forms.
  for (const std::string& sample :
       {std::string("a"), std::string("ab"), std::string("abc"), std::string("\xff\x00\x10", 3)}) {
    // One, two and three bytes encode to two, three and four characters when unpadded. The last
    // sample needs its explicit length because of the zero byte inside, and its leading 0xff gives
    // the digit 63, which is '_' here and '/' in ordinary base64.
    ASSERT_TRUE(RunLink::decode(RunLink::encode(sample), back, problem)) << problem;
    EXPECT_EQ(back, sample);
    // The run ends at the '&', so further link parameters must not leak into the bytes.
    ASSERT_TRUE(RunLink::decode("#run=" + RunLink::encode(sample) + "&x=1", back, problem)) << problem;
    EXPECT_EQ(back, sample);
  }
}

TEST(RunLink, RefusesWhatIsNotUrlSafeBase64) {
  // Five characters leave one over after a group of four, and its 6 bits cannot fill a byte. The
  // last two rows are four characters long, so only the character itself can be the reason for
  // refusal.
  const struct {
    const char* link;
    const char* says;
  } cases[] = {
      {"kestro.html#run=", "no run"},
      {"kestro.html#run=abcde", "cut short"},
      {"kestro.html#run=ab+d", "'+'"},
      {"kestro.html#run=ab d", "' '"},
  };
  for (const auto& c : cases) {
    std::string bytes, problem;
    EXPECT_FALSE(RunLink::decode(c.link, bytes, problem)) << c.link;
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
  }
}

}  // namespace
