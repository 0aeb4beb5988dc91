/*
 * Pins down the stored form of game files: text is compressed with zlib, then run through a keyed
 * cipher that undoes itself. The tests cover round trips at lengths around the key and buffer
 * sizes, the results and log lines for damaged or oversized streams, and changes of key. The key
 * is state shared by all calls, so a test that changes it must put the default back. The last test
 * exchanges streams with Python's zlib in both directions.
 */
#include "data/KestroCrypto.h"

#include <string>

#include <gtest/gtest.h>

#include "DataFixture.h"

namespace {

using kestro::test::DataFixture;

// Text that compresses like real content: repetitive, but not trivially.
std::string sampleText(std::size_t size) {
  std::string text;
  // A fixed seed gives the same text on each run, and unsigned arithmetic wraps without undefined
  // behaviour.
  unsigned state = 12345;
  while (text.size() < size) {
    state = state * 1103515245u + 12345u;
    text += "<key>k" + std::to_string(state % 997) + "</key><string>" + std::to_string(state >> 8) + "</string>\n";
  }
  // The last element usually overshoots, so the text is cut to the exact size, even in the middle
  // of a tag.
  text.resize(size);
  return text;
}

class KestroCryptoTest : public DataFixture {};

TEST_F(KestroCryptoTest, DefaultKeyIsFixedForever) {
  // Every stored file ever written depends on these bytes.
  EXPECT_EQ(KestroCrypto::getDefaultKey(), R"key((Eb!>[x7Tq0Mj)Fc"?\y8Ur1Nk*Gd#@]z9Vs2Ol+He$A^{:Wt3Pm,If%B_|;Xu4Q)key");
  EXPECT_EQ(KestroCrypto::getKey(), KestroCrypto::getDefaultKey());
  // Sixty-four zero bytes come out as the key itself, which fixes both its length and the position
  // where it starts.
  EXPECT_EQ(KestroCrypto::encryptDecrypt(std::string(64, '\0')), KestroCrypto::getDefaultKey());
}

TEST_F(KestroCryptoTest, CipherIsItsOwnInverseForAnyLength) {
  // 63, 64 and 65 lie around the key length, where an error in starting the key again would show;
  // 1000 goes through it many times.
  for (std::size_t length : {0u, 1u, 63u, 64u, 65u, 1000u}) {
    const std::string bytes = sampleText(length);
    const std::string once = KestroCrypto::encryptDecrypt(bytes);
    EXPECT_EQ(once.size(), length);
    // Empty input has nothing to change, so it cannot differ from its result.
    if (length > 0) {
      EXPECT_NE(once, bytes);
    }
    EXPECT_EQ(KestroCrypto::encryptDecrypt(once), bytes) << length;
  }
}

TEST_F(KestroCryptoTest, StoredFormRoundTripsAcrossSeveralPasses) {
  for (std::size_t length : {0u, 1u, 5000u, 400000u}) {
    const std::string text = sampleText(length);
    const std::string stored = KestroCrypto::encryptString(text);
    // Empty text is stored as no bytes at all, not as the compressed form of nothing.
    EXPECT_EQ(stored.empty(), length == 0);
    // Fixes the order, compression at level 9 first and the cipher second. Swapping them would
    // make existing files unreadable.
    EXPECT_EQ(stored, KestroCrypto::encryptDecrypt(KestroCrypto::compressString(text, 9)));
    EXPECT_EQ(KestroCrypto::decrypt(stored), text) << length;
    EXPECT_EQ(KestroCrypto::decryptToString(stored), text) << length;
  }
  // Incompressible bytes make the stream longer than one 32 KiB pass.
  std::string noise(100000, '\0');
  unsigned state = 7;
  // Takes the top byte of the state because the low bits of such a generator repeat after short
  // periods.
  for (char& c : noise) c = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
  EXPECT_GT(KestroCrypto::compressString(noise, 9).size(), 65536u);
  EXPECT_EQ(KestroCrypto::decompressString(KestroCrypto::compressString(noise, 9)), noise);
  EXPECT_TRUE(logged.empty());
}

TEST_F(KestroCryptoTest, DamagedStreamsYieldAPrefixOrNothingAndNameTheFile) {
  const std::string text = sampleText(200000);
  const std::string stored = KestroCrypto::encryptString(text);
  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::string flipped = stored;
  // XOR with a nonzero mask is sure to change the byte, whatever it was.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5a);
  std::string header = stored;
  header[0] = static_cast<char>(header[0] ^ 0x01);
  const Damage damages[] = {
      {"byte changed", flipped},
      {"truncated", stored.substr(0, stored.size() / 3)},
      {"header", header},
      {"garbage", std::string(500, 'z')},
  };
  for (const auto& d : damages) {
    // Cleared for each case so that the count of one line below belongs to this damage alone.
    logged.clear();
    const std::string plain = KestroCrypto::decrypt(d.bytes, "KestroGameStats");
    EXPECT_NE(plain, text) << d.what;
    // Only the truncated stream has to give some text. The other cases just have to differ from
    // the original.
    if (std::string(d.what) == "truncated") {
      EXPECT_GT(plain.size(), 0u);
      EXPECT_EQ(text.compare(0, plain.size(), plain), 0) << "a prefix of the text";
    }
    ASSERT_EQ(logged.size(), 1u) << d.what;
    EXPECT_NE(logged[0].find("KestroGameStats"), std::string::npos);
  }
}

// The strict reader other loaders share: it tells how the stream ended and leaves the log to them.
TEST_F(KestroCryptoTest, StrictInflateTellsHowTheStreamEndedAndLogsNothing) {
  using Inflated = KestroCrypto::Inflated;
  const std::string text = sampleText(100000);
  const std::string good = KestroCrypto::compressString(text, 9);
  // In the case cut short, the 4 missing bytes are zlib's closing checksum, so all 100000 bytes of
  // text come out and the end is still Cut. With a limit of 99999 the result is TooLarge and out
  // holds nothing, not the part that would fit.
  const struct {
    const char* what;
    std::string bytes;
    std::size_t limit;
    Inflated end;
    std::size_t kept;  // bytes of out, a prefix of text
  } cases[] = {
      {"whole", good, text.size(), Inflated::Whole, text.size()},
      {"one byte over the limit", good, text.size() - 1, Inflated::TooLarge, 0},
      {"cut short", good.substr(0, good.size() - 4), text.size(), Inflated::Cut, text.size()},
      {"nothing", "", text.size(), Inflated::Cut, 0},
      {"not zlib", "plain text", text.size(), Inflated::Cut, 0},
      {"bytes after", good + "x", text.size(), Inflated::BytesAfter, text.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Old content must be gone in each case, even when nothing could be inflated.
    std::string out = "stale";
    EXPECT_EQ(KestroCrypto::inflateStream(c.bytes, out, c.limit).end, c.end);
    EXPECT_EQ(out.size(), c.kept);
    EXPECT_EQ(text.compare(0, out.size(), out), 0);
  }
  EXPECT_TRUE(logged.empty());
}

TEST_F(KestroCryptoTest, InflationBombIsRefused) {
  // One byte over the limit is enough. Unlike a truncated stream, this one gives no prefix.
  const std::string bomb = KestroCrypto::compressString(std::string(KestroCrypto::kMaxInflatedBytes + 1, 'a'), 1);
  ASSERT_LT(bomb.size(), 1024u * 1024u);
  EXPECT_EQ(KestroCrypto::decompressString(bomb, "kestro.aaa"), "");
  EXPECT_TRUE(loggedContaining("kestro.aaa"));
}

TEST_F(KestroCryptoTest, KeyIsASettingWithTheFixedDefault) {
  const std::string text = "player data";
  const std::string stored = KestroCrypto::encryptString(text);
  // One key is too short, one has the right length but consists of line feeds, and one is a byte
  // too long. A refused key leaves the current one in place.
  for (const std::string& bad : {std::string("short"), std::string(64, '\n'), std::string(65, 'k')}) {
    EXPECT_FALSE(KestroCrypto::setKey(bad));
    EXPECT_EQ(KestroCrypto::getKey(), KestroCrypto::getDefaultKey());
  }
  ASSERT_TRUE(KestroCrypto::setKey(std::string(64, 'K')));
  EXPECT_NE(KestroCrypto::decrypt(stored), text) << "another key cannot read the file";
  EXPECT_EQ(KestroCrypto::decrypt(KestroCrypto::encryptString(text)), text);
  // Also restores the shared key for tests that run later in the same process.
  ASSERT_TRUE(KestroCrypto::setKey(KestroCrypto::getDefaultKey()));
  EXPECT_EQ(KestroCrypto::decrypt(stored), text);
}

TEST_F(KestroCryptoTest, BadLevelGivesNothing) {
  // The compression levels of zlib end at 9, so 12 is refused and logged.
  EXPECT_EQ(KestroCrypto::compressString("abc", 12), "");
  EXPECT_FALSE(logged.empty());
}

TEST_F(KestroCryptoTest, StreamsAgreeWithPythonsZlib) {
  if (!kestro::test::pythonAvailable()) GTEST_SKIP() << "no Python 3";
  const std::string text = sampleText(100000);
  writable.write("ours.z", KestroCrypto::compressString(text, 9));
  writable.write("text", text);
  const std::string script = R"(
import sys, zlib
ours, text, theirs = sys.argv[1:4]
plain = open(text, "rb").read()
if zlib.decompress(open(ours, "rb").read()) != plain:
    sys.exit(1)
open(theirs, "wb").write(zlib.compress(plain, 9))
)";
  // The script fails if our stream does not unpack to the text, and only then writes its own, so
  // the assertion must hold before theirs.z is read.
  ASSERT_EQ(kestro::test::runPython(writable, script,
                                    {(writable.path() / "ours.z").string(), (writable.path() / "text").string(),
                                     (writable.path() / "theirs.z").string()}),
            0);
  EXPECT_EQ(KestroCrypto::decompressString(writable.read("theirs.z")), text);
}

}  // namespace
