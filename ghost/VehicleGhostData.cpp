/*
 * Records a truck's race as timed samples, saves it as compressed text and plays it back as
 * interpolated poses. Record 0 is a header with the truck number, the raced time and the last
 * sample's time; samples start at index 1. While recording, count_ is the next free record; in
 * playback it is the record being approached, so one object does one job at a time. A finished run
 * ends in kTailTrim records that loading leaves out of the playable range, and the finish time
 * relies on that layout. The remaining functions unpack, repack and convert the "comp-" run files.
 */
#include "ghost/VehicleGhostData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "data/KestroCrypto.h"
#include "data/TextUtility.h"
#include "data/WritableFolder.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr int kFieldsPerLine = 10;
constexpr int kPoseFields = kFieldsPerLine - 1;  // all but the time
constexpr int kFirstVehicle = 1;
constexpr int kLastVehicle = 8;
// Far above any real ghost text (7500 lines of about 60 bytes); a bigger one is hostile.
constexpr std::size_t kMaxGhostTextBytes = 4u * 1024u * 1024u;
// Both are numbered from 0, so the batch functions below go through 21 names, from "comp-0_0" to
// "comp-2_6", each with a format number appended.
constexpr int kLocations = 3;
constexpr int kRegularLevels = 7;
// Older binary runs were sampled every frame; every eighth record is kept.
constexpr std::size_t kOldFormatStride = 8;
// The header's raced time is a whole number in a float field: exact up to 2^24 ms (4.6 hours).
constexpr int kMaxCarriedMilliseconds = 1 << 24;

// The whole zlib stream, or false with the reason: unlike a lenient reader, a ghost cut short is
// no ghost, since its finish time would be wrong.
bool inflateWhole(const std::string& bytes, std::string& out, std::string& problem) {
  // The size limit is passed to the inflater, so a small file cannot grow into an enormous text.
  // Each reason is worded to follow "ghost file NAME" in the caller's log line.
  switch (KestroCrypto::inflateStream(bytes, out, kMaxGhostTextBytes).end) {
    case KestroCrypto::Inflated::Whole:
      return true;
    case KestroCrypto::Inflated::NoStream:
      problem = "cannot open an inflate stream";
      break;
    case KestroCrypto::Inflated::TooLarge:
      problem = "inflates past " + std::to_string(kMaxGhostTextBytes) + " bytes";
      break;
    case KestroCrypto::Inflated::Cut:
      problem = "is not a complete zlib stream";
      break;
    case KestroCrypto::Inflated::BytesAfter:
      problem = "has bytes after its zlib stream";
      break;
  }
  return false;
}

// Pieces between separators, empty ones dropped (the way the file format splits lines and fields).
template <typename Visit>
void forEachPiece(std::string_view text, char separator, Visit&& visit) {
  std::size_t start = 0;
  // The test includes start == size, where find gives nothing and the empty piece is dropped;
  // start then moves to size + 1 and ends the loop. Thus "a  b" split at spaces visits "a" and
  // "b".
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) visit(text.substr(start, end - start));
    start = end + 1;
  }
}

bool parseNumber(std::string_view field, double& out) {
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), out);
  // The whole field must be used up, so "1.5x" fails. from_chars also accepts "inf" and "nan",
  // hence the finite check.
  return error == std::errc() && end == field.data() + field.size() && std::isfinite(out);
}

template <typename T>
T readLittleEndian(const unsigned char* bytes) {
  std::uint64_t bits = 0;
  // Goes from the highest byte down, so the result does not depend on the machine's byte order: 00
  // 00 80 3F builds 0x3F800000, which is 1.0 as a float.
  for (std::size_t i = sizeof(T); i-- > 0;) bits = (bits << 8) | bytes[i];
  using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
  const auto exact = static_cast<Bits>(bits);
  T value;
  std::memcpy(&value, &exact, sizeof value);
  return value;
}

// A record from its time and the nine numbers after it, in the order both file formats keep.
VehicleGhostRecord recordOf(double time, const float (&pose)[kPoseFields]) {
  VehicleGhostRecord record;
  record.time = time;
  record.bodyPosition = {pose[0], pose[1]};
  record.frontWheelPosition = {pose[2], pose[3]};
  record.rearWheelPosition = {pose[4], pose[5]};
  record.bodyAngle = pose[6];
  record.frontWheelAngle = pose[7];
  record.rearWheelAngle = pose[8];
  return record;
}

// An old record has its time at byte 0 and nine floats from byte 8 to byte 44. The distance
// between records is the size of the struct in memory, so changing VehicleGhostRecord's size would
// break reading these files. The caller must keep index within the whole records of bytes.
VehicleGhostRecord oldRecordAt(const std::string& bytes, std::size_t index) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + index * sizeof(VehicleGhostRecord);
  float pose[kPoseFields];
  for (int i = 0; i < kPoseFields; ++i) pose[i] = readLittleEndian<float>(p + 8 + 4 * i);
  return recordOf(readLittleEndian<double>(p), pose);
}

std::string computerRunName(int location, int level, int formatNumber) {
  return TextUtility::stringWithFormat("comp-%d_%d-%d", location, level, formatNumber);
}

bool readWritableFile(const std::string& name, std::string& bytes) {
  return WritableFolder::isSafeFileName(name) &&
         engine::FileUtils::readWholeFile(WritableFolder::getWritablePath() + name, bytes);
}

}  // namespace

VehicleGhostData* VehicleGhostData::create() {
  auto* ghost = new VehicleGhostData();
  return engine::autoreleaseIfInitialised(ghost, ghost->init());
}

// Prepares the first chunk with index 0 kept free for the header, and leaves recording switched
// off.
void VehicleGhostData::createDetailedRecorder() {
  count_ = 1;
  finishSample_ = -1;
  raceMilliseconds_ = 0;
  recording_ = false;
  chunks_ = 1;
  nextSampleTime_ = 0;
  records_.assign(kChunkSize, VehicleGhostRecord{});
}

// Rewinds without clearing or shrinking the array; later samples overwrite the old ones. Once the
// tail is complete recording_ is false, and this does nothing.
void VehicleGhostData::restartRecording() {
  if (!recording_) return;
  count_ = 1;
  nextSampleTime_ = 0;
  finishSample_ = -1;
  raceMilliseconds_ = 0;
}

// Marks the index of the first sample taken after the finish and keeps recording for the tail.
// Only the first call counts. Lowering nextSampleTime_ makes the next update take its sample at
// once instead of waiting out the interval.
void VehicleGhostData::stopRecordingAfterFinish(int raceMilliseconds) {
  if (!recording_ || finishSample_ >= 0) return;
  finishSample_ = count_;
  raceMilliseconds_ = raceMilliseconds;
  nextSampleTime_ = std::numeric_limits<float>::lowest();
}

void VehicleGhostData::updateVehicleRecorder(engine::Vec2 bodyPosition, engine::Vec2 frontWheelPosition,
                                             engine::Vec2 rearWheelPosition, float bodyAngle, float frontWheelAngle,
                                             float rearWheelAngle, double raceTime) {
  // Written as a negated >= so that a race time that is not a number is turned away too.
  if (!recording_ || !(raceTime >= static_cast<double>(nextSampleTime_))) return;
  // Counts from this sample, not from the planned time, so a long frame leads to one sample and
  // not to a burst that catches up.
  nextSampleTime_ = static_cast<float>(raceTime + static_cast<double>(kSampleInterval));
  // Also covers recording after cancelRecording freed the array.
  if (count_ % kChunkSize == 0 || static_cast<std::size_t>(count_) >= records_.size()) {
    // The extra chunk makes room for index count_ itself: at count_ == kChunkSize the array grows
    // to two chunks.
    chunks_ = count_ / kChunkSize + 1;
    records_.resize(static_cast<std::size_t>(chunks_) * kChunkSize);
  }
  VehicleGhostRecord& record = records_[static_cast<std::size_t>(count_)];
  record.time = static_cast<double>(static_cast<float>(raceTime));
  record.bodyPosition = bodyPosition;
  record.frontWheelPosition = frontWheelPosition;
  record.rearWheelPosition = rearWheelPosition;
  record.bodyAngle = bodyAngle;
  record.frontWheelAngle = frontWheelAngle;
  record.rearWheelAngle = rearWheelAngle;
  ++count_;
  // Stops after kTailTrim + 1 samples from the finish mark on, the same end that
  // completeTailAfterFinish fills up to.
  if (finishSample_ >= 0 && count_ > finishSample_ + kTailTrim) recording_ = false;
}

// Ten fields in the order recordOf expects, so the two must change together. Times keep three
// decimals, positions one and angles none; the header's truck number and milliseconds sit in angle
// fields and survive as whole numbers.
std::string VehicleGhostData::formatRecord(const VehicleGhostRecord& r) {
  char line[1024];
  const int length = std::snprintf(
      line, sizeof line, "%.3f %.1f %.1f %.1f %.1f %.1f %.1f %.0f %.0f %.0f\n", r.time,
      static_cast<double>(r.bodyPosition.x), static_cast<double>(r.bodyPosition.y),
      static_cast<double>(r.frontWheelPosition.x), static_cast<double>(r.frontWheelPosition.y),
      static_cast<double>(r.rearWheelPosition.x), static_cast<double>(r.rearWheelPosition.y),
      static_cast<double>(r.bodyAngle), static_cast<double>(r.frontWheelAngle), static_cast<double>(r.rearWheelAngle));
  // snprintf returns the length it wanted to write, or a negative number on error; the clamp keeps
  // the copy inside the buffer.
  return std::string(line, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof line) - 1)));
}

// Fills a tail that was cut off by saving soon after the finish, repeating the last pose one
// sample interval later each time. Without it, loading would trim kTailTrim real samples and the
// ghost would end before its finish. A second call finds the tail complete and returns, so both
// saveGhostData and createGhostFileText may call it.
void VehicleGhostData::completeTailAfterFinish() {
  if (finishSample_ < 1 || count_ <= 1) return;
  const int end = finishSample_ + kTailTrim + 1;
  if (count_ >= end) return;
  if (records_.size() < static_cast<std::size_t>(end)) {
    chunks_ = end / kChunkSize + 1;
    records_.resize(static_cast<std::size_t>(chunks_) * kChunkSize);
  }
  for (; count_ < end; ++count_) {
    VehicleGhostRecord& record = records_[static_cast<std::size_t>(count_)];
    record = records_[static_cast<std::size_t>(count_ - 1)];
    record.time += static_cast<double>(kSampleInterval);
  }
}

std::string VehicleGhostData::createGhostFileText(int vehicleNumber) {
  if (records_.empty()) return {};
  completeTailAfterFinish();
  VehicleGhostRecord header;
  header.bodyAngle = static_cast<float>(vehicleNumber);
  // A time outside this range leaves the field 0, which makes getFinishTime fall back on the
  // sample times.
  if (raceMilliseconds_ > 0 && raceMilliseconds_ <= kMaxCarriedMilliseconds)
    header.frontWheelAngle = static_cast<float>(raceMilliseconds_);
  // With no sample taken there is no last sample time; 0 keeps the header well-formed.
  if (count_ > 1) header.time = records_[static_cast<std::size_t>(count_ - 1)].time;
  records_[0] = header;
  const int lines = std::min(count_, kMaxFileLines);
  std::string text;
  text.reserve(static_cast<std::size_t>(lines) * 64);
  for (int i = 0; i < lines; ++i) text += formatRecord(records_[static_cast<std::size_t>(i)]);
  return text;
}

void VehicleGhostData::saveGhostData(const std::string& name, int vehicleNumber) {
  recording_ = false;
  completeTailAfterFinish();
  // The same minimum as in parseGhostText, so a run too short to load again is not written.
  if (std::min(count_, kMaxFileLines) < kTailTrim + 2 || records_.empty()) {
    engine::logWarning("ghost %s: only %d samples recorded, too few to play back; not saved", name.c_str(),
                       std::max(count_ - 1, 0));
    return;
  }
  WritableFolder::writeStringToFile(KestroCrypto::compressString(createGhostFileText(vehicleNumber), 9), name);
}

void VehicleGhostData::cancelRecording() {
  recording_ = false;
  finishSample_ = -1;
  raceMilliseconds_ = 0;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<VehicleGhostRecord>().swap(records_);
  count_ = 2;
  chunks_ = 1;
}

bool VehicleGhostData::loadVehicleData(const std::string& name) {
  frameCount_ = 0;
  count_ = 2;
  playing_ = false;
  records_.clear();
  const std::string bytes = WritableFolder::getStringFromFile(name, false);
  if (bytes.empty()) {
    engine::logInfo("ghost %s: no such file, no ghost", name.c_str());
    return false;
  }
  return loadVehicleDataFromBytes(bytes, name);
}

// Clears the playback state first and sets playing_ only after the text has passed every check, so
// a failed load leaves no ghost running.
bool VehicleGhostData::loadVehicleDataFromBytes(const std::string& bytes, const std::string& name) {
  frameCount_ = 0;
  count_ = 2;
  playing_ = false;
  records_.clear();
  std::string text, problem;
  if (!inflateWhole(bytes, text, problem)) {
    engine::logWarning("ghost file %s %s; no ghost", name.c_str(), problem.c_str());
    return false;
  }
  if (!parseGhostText(text, name)) {
    std::vector<VehicleGhostRecord>().swap(records_);
    return false;
  }
  // The trimmed tail still exists in records_, which lets playback read the record at index
  // frameCount_.
  frameCount_ = static_cast<int>(records_.size()) - kTailTrim;
  playing_ = true;
  return true;
}

bool VehicleGhostData::parseGhostText(const std::string& text, const std::string& name) {
  const auto fail = [&name](const char* what, std::size_t line) {
    engine::logWarning("ghost file %s: line %zu %s; no ghost", name.c_str(), line, what);
    return false;
  };
  std::size_t lines = 0;
  // Counts with the same splitting as the pass below, so the index there stays inside records_; a
  // text that is too long is refused before the array is built.
  forEachPiece(text, '\n', [&lines](std::string_view) { ++lines; });
  if (lines > static_cast<std::size_t>(kMaxFileLines)) {
    engine::logWarning("ghost file %s: %zu lines, more than %d; no ghost", name.c_str(), lines, kMaxFileLines);
    return false;
  }
  if (lines < static_cast<std::size_t>(kTailTrim + 2)) {
    engine::logWarning("ghost file %s: %zu lines, too few to play; no ghost", name.c_str(), lines);
    return false;
  }
  records_.assign(lines, VehicleGhostRecord{});
  std::size_t index = 0, skipped = 0;
  const char* badLine = nullptr;
  std::size_t badLineNumber = 0;
  forEachPiece(text, '\n', [&](std::string_view line) {
    const std::size_t i = index++;
    // forEachPiece cannot be stopped early, so the lines after the first bad one are merely
    // skipped.
    if (badLine) return;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    double values[kFieldsPerLine];
    int fields = 0;
    bool numeric = true;
    forEachPiece(line, ' ', [&](std::string_view field) {
      if (fields < kFieldsPerLine && !parseNumber(field, values[fields])) numeric = false;
      ++fields;
    });
    if (fields != kFieldsPerLine) {
      // Passed over: the record repeats the sample before it, so playback pauses there briefly.
      if (i <= 1) {
        badLine = "does not have ten fields";
        badLineNumber = i + 1;
        return;
      }
      records_[i] = records_[i - 1];
      ++skipped;
      return;
    }
    float rounded[kPoseFields];
    for (int f = 0; f < kPoseFields; ++f) {
      rounded[f] = static_cast<float>(values[f + 1]);
      if (!std::isfinite(rounded[f])) numeric = false;
    }
    if (!numeric) {
      badLine = "has a field that is not a finite number";
      badLineNumber = i + 1;
      return;
    }
    records_[i] = recordOf(values[0], rounded);
    // Starts at the second sample because the header's time is that of the run's end. Equal times
    // pass.
    if (i >= 2 && records_[i].time < records_[i - 1].time) {
      badLine = "goes back in time";
      badLineNumber = i + 1;
    }
  });
  if (badLine) return fail(badLine, badLineNumber);
  const float vehicle = records_[0].bodyAngle;
  // The upper bound is below 9 rather than at 8 because getVehicleNumber drops the fraction: 8.7
  // counts as truck 8.
  if (!(vehicle >= kFirstVehicle && vehicle < kLastVehicle + 1)) {
    engine::logWarning("ghost file %s: truck number %g is not one of %d to %d; no ghost", name.c_str(),
                       static_cast<double>(vehicle), kFirstVehicle, kLastVehicle);
    return false;
  }
  if (skipped) engine::logWarning("ghost file %s: %zu lines without ten fields passed over", name.c_str(), skipped);
  return true;
}

int VehicleGhostData::getVehicleNumber() const {
  return records_.empty() ? 0 : static_cast<int>(records_[0].bodyAngle);
}

double VehicleGhostData::getFinishTime() const {
  if (!playing_) return 0.0;
  // Whole milliseconds times 0.001, as the race flow takes its own time: the two compare exactly.
  const float carried = records_[0].frontWheelAngle;
  if (carried >= 1.0f && carried <= static_cast<float>(kMaxCarriedMilliseconds))
    return static_cast<int>(carried) * 0.001;
  // A finished run has finishSample_ + kTailTrim + 1 lines, so frameCount_ - 1 is finishSample_,
  // the first sample taken after the finish.
  return records_[static_cast<std::size_t>(frameCount_ - 1)].time;
}

// Blends the two records around raceTime. The search starts at count_ and only moves forward, so
// calls should come with times that do not decrease; loading sets count_ back to 2, which makes
// sample 1, not the header, the first one to blend from. Once count_ has reached frameCount_, that
// record is returned as it stands, whatever raceTime is.
VehicleGhostRecord VehicleGhostData::getVehicleDataForNextFrame(double raceTime) {
  VehicleGhostRecord pose;
  if (!playing_) {
    pose.time = static_cast<double>(static_cast<float>(raceTime));
    return pose;
  }
  int index = count_;
  if (index >= frameCount_) return records_[static_cast<std::size_t>(frameCount_)];
  while (records_[static_cast<std::size_t>(index)].time < raceTime) {
    if (++index >= frameCount_) {
      index = frameCount_;
      break;
    }
  }
  count_ = index;
  const VehicleGhostRecord& prev = records_[static_cast<std::size_t>(index - 1)];
  const VehicleGhostRecord& next = records_[static_cast<std::size_t>(index)];
  const double span = next.time - prev.time;
  // Records closer than 0.01 s hold the earlier pose, which also avoids dividing by zero where a
  // passed-over line repeated a sample. Otherwise, times 1.0 and 1.1 with raceTime 1.05 give 0.5,
  // and x going from 10 to 14 is drawn at 12.
  const double f = std::fabs(static_cast<float>(span)) < 0.01f ? 0.0 : (raceTime - prev.time) / span;
  const float ff = static_cast<float>(f);
  pose.bodyPosition = prev.bodyPosition + (next.bodyPosition - prev.bodyPosition) * ff;
  pose.frontWheelPosition = prev.frontWheelPosition + (next.frontWheelPosition - prev.frontWheelPosition) * ff;
  pose.rearWheelPosition = prev.rearWheelPosition + (next.rearWheelPosition - prev.rearWheelPosition) * ff;
  // Angles are blended as plain numbers with no wrapping: halfway from 350 to 370 is 360.
  const auto angle = [f](float a, float b) {
    return static_cast<float>(static_cast<double>(a) + f * static_cast<double>(b - a));
  };
  pose.bodyAngle = angle(prev.bodyAngle, next.bodyAngle);
  pose.frontWheelAngle = angle(prev.frontWheelAngle, next.frontWheelAngle);
  pose.rearWheelAngle = angle(prev.rearWheelAngle, next.rearWheelAngle);
  pose.time = static_cast<double>(static_cast<float>(raceTime));
  return pose;
}

void VehicleGhostData::decompressGhostDataToDocumentsFolder() {
  for (int location = 0; location < kLocations; ++location)
    for (int level = 0; level < kRegularLevels; ++level) {
      const std::string name = computerRunName(location, level, kFormatNumber);
      const std::string bytes = WritableFolder::getStringFromFile(name, true);
      if (bytes.empty()) continue;
      WritableFolder::writeStringToFile(KestroCrypto::decompressString(bytes, name), name + ".decomp");
    }
}

// Reads back the ".decomp" texts that the function above writes, for example after editing by
// hand, and stores them compressed under the plain name. Missing or empty texts are passed over,
// so a few can be repacked alone.
void VehicleGhostData::compressGhostDataToDocumentsFolder() {
  for (int location = 0; location < kLocations; ++location)
    for (int level = 0; level < kRegularLevels; ++level) {
      const std::string name = computerRunName(location, level, kFormatNumber);
      std::string text;
      if (!readWritableFile(name + ".decomp", text) || text.empty()) continue;
      WritableFolder::writeStringToFile(KestroCrypto::compressString(text, 9), name);
    }
}

void VehicleGhostData::convertVehicleFilesToNewFormat() {
  for (int location = 0; location < kLocations; ++location)
    for (int level = 0; level < kRegularLevels; ++level)
      convertVehicleFileToNewFormat(computerRunName(location, level, 0));
}

// Turns an older binary run into compressed text under the name with the current format number,
// leaving the old file in place. False means that nothing was converted or that the write failed.
bool VehicleGhostData::convertVehicleFileToNewFormat(const std::string& name) {
  static constexpr std::string_view kOldSuffix = "-0";
  if (name.size() <= kOldSuffix.size() ||
      name.compare(name.size() - kOldSuffix.size(), kOldSuffix.size(), kOldSuffix) != 0) {
    engine::logError("ghost: %s is not the name of an older run (\"...-0\")", name.c_str());
    return false;
  }
  std::string bytes;
  if (!readWritableFile(name, bytes)) return false;
  const std::size_t count = bytes.size() / sizeof(VehicleGhostRecord);
  if (count <= kOldFormatStride) {
    engine::logWarning("ghost: %s holds %zu records, too few to convert", name.c_str(), count);
    return false;
  }
  // Leaves out the last eight records; the check above keeps this subtraction from wrapping below
  // zero. With 100 records and first at 0, indices 0, 8 ... 88 are kept, 12 lines in all.
  const std::size_t end = count - kOldFormatStride;
  std::size_t first = 0;
  while (first < end && !(oldRecordAt(bytes, first).time < 1.0)) ++first;
  if (first == end) {
    engine::logWarning("ghost: %s has no record in its first second; not converted", name.c_str());
    return false;
  }
  std::string text;
  for (std::size_t i = first; i < end; i += kOldFormatStride) {
    VehicleGhostRecord record = oldRecordAt(bytes, i);
    if (i == first) record.time = 0;
    text += formatRecord(record);
  }
  const std::string converted = name.substr(0, name.size() - kOldSuffix.size()) + "-" + std::to_string(kFormatNumber);
  return WritableFolder::writeStringToFile(KestroCrypto::compressString(text, 9), converted);
}

// Loads the whole run into this object, replacing what it held, and returns the header's time,
// which createGhostFileText takes from the last sample; getFinishTime can give a different value.
double VehicleGhostData::getComputerVehicleTrackTime(const std::string& name) {
  return loadVehicleData(name) ? records_[0].time : kNoTrackTime;
}
