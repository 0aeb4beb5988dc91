/*
 * Turns text into its stored form by deflating and then XOR-ing it, and back by doing the reverse
 * in the opposite order. XOR with the same key undoes itself, so encryptDecrypt serves both
 * directions. All inflating goes through inflateStream, which only reports how the stream ended;
 * inflateBytes turns that ending into log lines, and decryptWhole accepts nothing but a complete
 * stream. The key is one value shared by the whole program, so it has to be the same when data is
 * read as when it was written.
 */
#include "data/KestroCrypto.h"

#include <zlib.h>

#include <climits>

#include "engine/base/Log.h"

namespace {

constexpr std::size_t kPassBytes = 32768;

// A static inside a function is built on first use, so the key is ready even for a caller that
// runs during start-up of other globals.
std::string& currentKey() {
  static std::string key = KestroCrypto::getDefaultKey();
  return key;
}

bool isPrintableKey(const std::string& key) {
  // encryptDecrypt indexes the key up to kKeyLength without looking at its size, so this length
  // check is what keeps that indexing in range.
  if (key.size() != KestroCrypto::kKeyLength) return false;
  for (unsigned char c : key)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

const char* describe(const std::string& sourceName) { return sourceName.empty() ? "(memory)" : sourceName.c_str(); }

// Owns one z_stream for one call, compressing or inflating; ends it on every path.
class ZStream {
public:
  // The object is built directly in the caller's variable and cannot be copied. That matters
  // because zlib's internal state points back at its z_stream, which must not change address.
  static ZStream deflating(int level) { return ZStream(true, level); }
  static ZStream inflating() { return ZStream(false, 0); }
  ~ZStream() {
    // A stream whose init failed has nothing to end, hence the test of ok_.
    if (ok_) deflating_ ? deflateEnd(&stream_) : inflateEnd(&stream_);
  }
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
  bool ok() const { return ok_; }
  z_stream* get() { return &stream_; }

private:
  ZStream(bool deflating, int level) : deflating_(deflating) {
    ok_ = (deflating ? deflateInit(&stream_, level) : inflateInit(&stream_)) == Z_OK;
  }
  // Zeroed before init runs, which makes zlib use its default allocator and gives inflateInit an
  // empty input to start from.
  z_stream stream_{};
  bool deflating_ = false;
  bool ok_ = false;
};

}  // namespace

std::string KestroCrypto::getDefaultKey() {
  // Assembled rather than stored as one literal: 64 distinct printable bytes from a fixed walk.
  std::string key(kKeyLength, ' ');
  // 29 and 94 share no factor, so the walk repeats only after 94 steps and the 64 bytes differ.
  // The results lie between 33 and 126, inside the range isPrintableKey accepts.
  for (std::size_t i = 0; i < kKeyLength; ++i) key[i] = static_cast<char>(33 + (i * 29 + 7) % 94);
  return key;
}

const std::string& KestroCrypto::getKey() { return currentKey(); }

// A refused key leaves the current one in force.
bool KestroCrypto::setKey(const std::string& key) {
  if (!isPrintableKey(key)) {
    engine::logError("KestroCrypto: refused a key that is not 64 printable ASCII bytes (%zu bytes given)", key.size());
    return false;
  }
  currentKey() = key;
  return true;
}

std::string KestroCrypto::encryptDecrypt(const std::string& bytes) {
  const std::string& key = currentKey();
  std::string out(bytes);
  // The key starts over every 64 bytes: byte 64 is combined with key[0] again. The length does not
  // change.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % kKeyLength]);
  return out;
}

std::string KestroCrypto::compressString(const std::string& text, int level) {
  if (text.empty()) return {};
  // zlib counts its input in a uInt, so a longer text would be cut short by the cast below.
  if (text.size() > UINT_MAX) {
    engine::logError("KestroCrypto: text of %zu bytes is too large to compress", text.size());
    return {};
  }
  ZStream deflater = ZStream::deflating(level);
  if (!deflater.ok()) {
    engine::logError("KestroCrypto: cannot open a deflate stream at level %d", level);
    return {};
  }
  z_stream* stream = deflater.get();
  stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream->avail_in = static_cast<uInt>(text.size());
  std::string out;
  unsigned char buffer[kPassBytes];
  int status = Z_OK;
  // With Z_FINISH, deflate answers Z_OK while it still needs output room and Z_STREAM_END when
  // done. A result of 70000 bytes takes three passes: 32768, 32768 and 4464.
  do {
    stream->next_out = buffer;
    stream->avail_out = kPassBytes;
    status = deflate(stream, Z_FINISH);
    out.append(reinterpret_cast<const char*>(buffer), kPassBytes - stream->avail_out);
  } while (status == Z_OK);
  if (status != Z_STREAM_END) {
    engine::logError("KestroCrypto: deflate failed (%d)", status);
    return {};
  }
  return out;
}

std::string KestroCrypto::decompressString(const std::string& bytes, const std::string& sourceName) {
  bool whole = false;
  // The flag is dropped here, so a caller learns of a damaged stream only from the log.
  return inflateBytes(bytes, sourceName, whole, true);
}

bool KestroCrypto::decryptWhole(const std::string& bytes, std::string& plain, const std::string& sourceName) {
  bool whole = false;
  plain = inflateBytes(encryptDecrypt(bytes), sourceName, whole, false);
  // Empty input also ends here, because inflateBytes returns with whole still false.
  if (!whole) {
    engine::logError("KestroCrypto: %s is damaged (not one whole zlib stream with a matching check value)",
                     describe(sourceName));
    plain.clear();
  }
  return whole;
}

KestroCrypto::InflateResult KestroCrypto::inflateStream(const std::string& bytes, std::string& out,
                                                        std::size_t maxBytes) {
  out.clear();
  ZStream inflater = ZStream::inflating();
  if (!inflater.ok()) return {Inflated::NoStream, Z_OK};
  z_stream* stream = inflater.get();
  stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  // Input beyond what a uInt can count is not offered to zlib; the size test after the loop then
  // reports it as BytesAfter.
  stream->avail_in = static_cast<uInt>(bytes.size() > UINT_MAX ? UINT_MAX : bytes.size());
  unsigned char buffer[kPassBytes];
  int status = Z_OK;
  // Input that stops early ends the loop too: once inflate can make no progress it answers
  // Z_BUF_ERROR instead of Z_OK, and the result is Cut.
  do {
    stream->next_out = buffer;
    stream->avail_out = kPassBytes;
    status = inflate(stream, Z_NO_FLUSH);
    const std::size_t produced = kPassBytes - stream->avail_out;
    // Tested before appending, so out never grows past maxBytes; at most one buffer more has been
    // inflated.
    if (out.size() + produced > maxBytes) {
      out.clear();
      return {Inflated::TooLarge, status};
    }
    out.append(reinterpret_cast<const char*>(buffer), produced);
  } while (status == Z_OK);
  // Z_STREAM_END comes only after the Adler-32 trailer matched; bytes after it are damage too.
  if (status != Z_STREAM_END) return {Inflated::Cut, status};
  if (stream->avail_in != 0 || bytes.size() > UINT_MAX) return {Inflated::BytesAfter, status};
  return {Inflated::Whole, status};
}

std::string KestroCrypto::inflateBytes(const std::string& bytes, const std::string& sourceName, bool& whole,
                                       bool keepPrefix) {
  whole = false;
  // Empty input returns without a log line and without counting as whole.
  if (bytes.empty()) return {};
  std::string out;
  const InflateResult result = inflateStream(bytes, out, kMaxInflatedBytes);
  switch (result.end) {
    case Inflated::NoStream:
      engine::logError("KestroCrypto: cannot open an inflate stream for %s", describe(sourceName));
      break;
    case Inflated::TooLarge:
      engine::logError("KestroCrypto: %s inflates past %zu bytes; refused", describe(sourceName), kMaxInflatedBytes);
      break;
    case Inflated::Whole:
      whole = true;
      break;
    case Inflated::Cut:
    case Inflated::BytesAfter:
      // decryptWhole passes false because it logs the damage itself and throws the prefix away.
      if (keepPrefix)
        engine::logWarning("KestroCrypto: %s is not a complete zlib stream (%d); kept the first %zu bytes",
                           describe(sourceName), result.zlibStatus, out.size());
      break;
  }
  return out;
}

// A failed compression yields an empty string, which stays empty through the XOR.
std::string KestroCrypto::encryptString(const std::string& text) { return encryptDecrypt(compressString(text, 9)); }

std::string KestroCrypto::decrypt(const std::string& bytes, const std::string& sourceName) {
  return decompressString(encryptDecrypt(bytes), sourceName);
}

std::string KestroCrypto::decryptToString(const std::string& bytes, const std::string& sourceName) {
  return decrypt(bytes, sourceName);
}
