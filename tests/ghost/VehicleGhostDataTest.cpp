/*
 * Checks how VehicleGhostData samples a drive, saves it as compressed text, loads it again and
 * plays it back as poses. Most tests either drive the recorder and read the stored lines, or build
 * text with formatRecord, store it and load it. Recording needs createDetailedRecorder first, then
 * setIsRecording(true), then the updates, and ends in a save or a cancel. A loaded file has a
 * header at record 0 and samples from record 1, and its frame count is ten less than its number of
 * lines. The fixture points the shared FileUtils at temporary folders, so the files written stay
 * apart from real ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/KestroCrypto.h"
#include "data/TextUtility.h"
#include "data/WritableFolder.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "ghost/VehicleGhostData.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

using engine::Vec2;

// A ghost object with a temporary writable folder and a temporary resource folder.
class VehicleGhostDataTest : public kestro::test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto& files = engine::FileUtils::getInstance();
    // The old paths are read before they are replaced, because FileUtils is one shared instance
    // and TearDown has to put them back for later tests.
    savedPaths_ = files.getSearchPaths();
    savedWritable_ = files.getWritablePath();
    files.setSearchPaths({resources.str()});
    files.setWritablePath(writable.str());
    ghost = VehicleGhostData::create();
  }
  void TearDown() override {
    // Teardown runs in the reverse order of SetUp: the ghost goes first, while the folders and the
    // engine it was created under are still in place.
    ghost.reset();
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths(savedPaths_);
    files.setWritablePath(savedWritable_);
    EngineTest::TearDown();
  }

  // A sample whose wheels sit 40 either side of the body and whose angles follow x.
  static VehicleGhostRecord sample(double time, float x) {
    VehicleGhostRecord r;
    r.time = time;
    r.bodyPosition = {x, 5};
    r.frontWheelPosition = {x + 40, -20};
    r.rearWheelPosition = {x - 40, -20};
    // The three angles use different factors, so swapped fields show up: x = 10 gives 100, 200 and
    // -10. From x = 40 on the body angle is past 360, which also shows whether angles get wrapped.
    r.bodyAngle = 10 * x;
    r.frontWheelAngle = 20 * x;
    r.rearWheelAngle = -x;
    return r;
  }
  static std::string header(double lastTime, int vehicle) {
    // The header is an ordinary record with two fields put to another use: time holds the last
    // sample's time and bodyAngle, the eighth field in the text, holds the truck number.
    VehicleGhostRecord h;
    h.time = lastTime;
    h.bodyAngle = static_cast<float>(vehicle);
    return VehicleGhostData::formatRecord(h);
  }
  // Header and `samples` samples 0.1 s and 10 units apart.
  static std::string evenText(int samples, int vehicle = 4) {
    // There is one gap fewer than there are samples, so 20 samples end at 1.9 s. With the header
    // that makes 21 lines, of which the loader reports 11 frames.
    std::string text = header(0.1 * (samples - 1), vehicle);
    for (int i = 0; i < samples; ++i) text += VehicleGhostData::formatRecord(sample(0.1 * i, 10.0f * i));
    return text;
  }
  static void store(const std::string& name, const std::string& text) {
    // A failed ASSERT here leaves only this helper; the calling test carries on with its failure
    // recorded.
    ASSERT_TRUE(WritableFolder::writeDataToFile(KestroCrypto::compressString(text, 9), name));
  }
  static std::vector<std::string> storedLines(const std::string& name) {
    const std::string bytes = WritableFolder::readDataFromFile(name, false);
    return TextUtility::split(KestroCrypto::decompressString(bytes), "\n");
  }
  // Starts a fresh recording and leaves it running, so the caller decides whether to save or
  // cancel. The default step of 0.1 s is longer than the sampling interval, so each call is kept,
  // and x equals the index of the call.
  void record(int samples, double step = 0.1) {
    ghost->createDetailedRecorder();
    ghost->setIsRecording(true);
    for (int i = 0; i < samples; ++i) {
      const VehicleGhostRecord r = sample(step * i, static_cast<float>(i));
      ghost->updateVehicleRecorder(r.bodyPosition, r.frontWheelPosition, r.rearWheelPosition, r.bodyAngle,
                                   r.frontWheelAngle, r.rearWheelAngle, r.time);
    }
  }

  kestro::test::TempDir resources, writable;
  engine::RefPtr<VehicleGhostData> ghost;

private:
  std::vector<std::string> savedPaths_;
  std::string savedWritable_;
};

TEST_F(VehicleGhostDataTest, SixtyFramesASecondSampleEveryFifthFrame) {
  ghost->createDetailedRecorder();
  ghost->updateVehicleRecorder({1, 1}, {}, {}, 0, 0, 0, 0.0);
  // The count starts at 1 because record 0 is set aside for the header. Sample n therefore sits at
  // index n, and the number of samples is the count less one.
  EXPECT_EQ(ghost->getRecordCount(), 1) << "nothing is taken before recording starts";
  ghost->setIsRecording(true);
  double raceTime = 0;
  for (int frame = 0; frame < 600; ++frame, raceTime += 1.0 / 60) {
    ghost->updateVehicleRecorder({static_cast<float>(frame), 0}, {}, {}, 0, 0, 0, raceTime);
  }
  // Four frames advance 0.0667 s, short of 0.067: frames 0, 5, 10, ... of ten seconds.
  EXPECT_EQ(ghost->getRecordCount() - 1, 120);
  const auto& records = ghost->getRecords();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(records[i].bodyPosition.x, 5.0f * (i - 1)) << "sample " << i;
  // The summed race time may differ from 5.0 / 60 in its last bits, but after rounding to a float
  // the two agree and can be compared exactly.
  EXPECT_EQ(records[2].time, static_cast<double>(static_cast<float>(5.0 / 60))) << "times are kept in single precision";
}

TEST_F(VehicleGhostDataTest, TheArrayGrowsByAChunkBeforeThe5000thSample) {
  record(5001);
  const auto& records = ghost->getRecords();
  ASSERT_EQ(records.size(), 2u * VehicleGhostData::kChunkSize);
  // The three indices lie around the place where the array grows, and index i must hold x = i - 1.
  // Samples lost or shifted while growing would break that.
  for (int i : {4999, 5000, 5001}) EXPECT_EQ(records[i].bodyPosition.x, static_cast<float>(i - 1)) << "sample " << i;
  EXPECT_EQ(ghost->getRecordCount(), 5002);
}

TEST_F(VehicleGhostDataTest, SavedFileIsTheTextFormatAndLoadsBack) {
  ghost->createDetailedRecorder();
  ghost->setIsRecording(true);
  // The values are chosen for their rounding: positions keep one decimal and angles none. 52.25 is
  // an exact tie in binary and goes to the even digit, 52.2, while 360.6 becomes 361 and -721.6
  // becomes -722 without being wrapped into one turn.
  ghost->updateVehicleRecorder({12.34f, -5.66f}, {52.25f, -20.04f}, {-27.71f, -19.96f}, -45.4f, 360.6f, -721.6f, 0.0);
  for (int i = 1; i < 12; ++i) ghost->updateVehicleRecorder({10.0f * i, 0}, {}, {}, 0, 0, 0, 0.1 * i);
  ghost->saveGhostData("0_3-10", 3);
  EXPECT_FALSE(ghost->getIsRecording());

  const std::vector<std::string> lines = storedLines("0_3-10");
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "1.100 0.0 0.0 0.0 0.0 0.0 0.0 3 0 0") << "the last sample's time and the truck number";
  EXPECT_EQ(lines[1], "0.000 12.3 -5.7 52.2 -20.0 -27.7 -20.0 -45 361 -722");
  EXPECT_EQ(lines[2], "0.100 10.0 0.0 0.0 0.0 0.0 0.0 0 0 0");

  engine::RefPtr<VehicleGhostData> loaded = VehicleGhostData::create();
  ASSERT_TRUE(loaded->loadVehicleData("0_3-10"));
  EXPECT_TRUE(loaded->getIsPlaying());
  EXPECT_EQ(loaded->getVehicleNumber(), 3);
  // Thirteen lines less ten give 3 frames, records 0 to 2. Record 2 is the sample at 0.1 s, hence
  // the finish time below, while the track time comes from the header's 1.1.
  EXPECT_EQ(loaded->getFrameCount(), 3);
  EXPECT_FLOAT_EQ(loaded->getVehicleFinishTime(), 0.1f) << "the last played record, not the header's time";
  EXPECT_EQ(loaded->getRecords()[1].frontWheelPosition, (Vec2{52.2f, -20.0f}));
  EXPECT_EQ(loaded->getRecords()[1].rearWheelAngle, -722.0f);
  EXPECT_DOUBLE_EQ(loaded->getComputerVehicleTrackTime("0_3-10"), 1.1);
  EXPECT_DOUBLE_EQ(loaded->getComputerVehicleTrackTime("0_9-10"), VehicleGhostData::kNoTrackTime);
}

// The finish is sampled in its own frame and the run carries its raced time; a run saved before
// its ten samples past the line is completed with its last pose, so it still plays to the line.
TEST_F(VehicleGhostDataTest, AKeptRunEndsAtItsFinishAndCarriesTheRacedTime) {
  struct Case {
    const char* what;
    int framesAfterFinish;
  };
  // Saving at once leaves no samples past the line, 12 frames leave only a few, and 300 frames are
  // far more than ten samples need. The three must load to the same finish.
  for (const Case c : {Case{"saved at once", 0}, Case{"saved a few samples on", 12}, Case{"saved whole", 300}}) {
    SCOPED_TRACE(c.what);
    ghost->createDetailedRecorder();
    ghost->setIsRecording(true);
    const int finishFrame = 602;  // not a sampling frame: the last regular sample was frame 600
    double raceTime = 0;
    // The bound is inclusive so that the finish frame is still recorded when no frames follow it.
    for (int frame = 0; frame <= finishFrame + c.framesAfterFinish; ++frame, raceTime += 1.0 / 60) {
      // This has to come before the update of the same frame: it makes that update take a sample
      // although frame 602 is off the five-frame rhythm. At 60 frames a second, 602 frames are
      // 10.033 s, which matches the 10033 ms passed in.
      if (frame == finishFrame) ghost->stopRecordingAfterFinish(10033);
      ghost->updateVehicleRecorder({static_cast<float>(frame), 0}, {}, {}, 0, 0, 0, raceTime);
    }
    ghost->saveGhostData("0_3-10", 5);

    const std::vector<std::string> lines = storedLines("0_3-10");
    // The comparison starts at the first space, so the header's time is left out. The ninth field
    // carries the raced time in whole milliseconds.
    EXPECT_EQ(lines[0].substr(lines[0].find(' ')), " 0.0 0.0 0.0 0.0 0.0 0.0 5 10033 0") << "truck 5, 10.033 s";
    engine::RefPtr<VehicleGhostData> kept = VehicleGhostData::create();
    ASSERT_TRUE(kept->loadVehicleData("0_3-10"));
    EXPECT_EQ(kept->getFinishTime(), 10033 * 0.001) << "exactly the raced time";
    // Since the frame count is ten less than the lines, ten samples after the finish make the
    // finish itself the last played record.
    const VehicleGhostRecord& last = kept->getRecords()[static_cast<std::size_t>(kept->getFrameCount() - 1)];
    EXPECT_EQ(last.bodyPosition.x, static_cast<float>(finishFrame)) << "the last played pose is the finish frame's";
    EXPECT_NEAR(last.time, finishFrame / 60.0, 1e-3);
  }

  // Files kept before the raced time was carried give the last played record's time.
  store("0_4-10", evenText(20));
  ASSERT_TRUE(ghost->loadVehicleData("0_4-10"));
  // Twenty samples make 21 lines and 11 frames, so the last played record is number 10, the sample
  // at 0.9 s.
  EXPECT_FLOAT_EQ(static_cast<float>(ghost->getFinishTime()), 0.9f);
}

TEST_F(VehicleGhostDataTest, ALongRunIsCutTo7500LinesWithTheLastSampleTimeInTheHeader) {
  record(7600);
  ghost->saveGhostData("long-10", 2);
  const std::vector<std::string> lines = storedLines("long-10");
  // The header and samples 1 to 7499 fill the 7500 lines. Sample 7499 was taken at 0.1 * 7498 =
  // 749.8 s, yet the header keeps the 759.9 s of the last sample recorded.
  ASSERT_EQ(lines.size(), 7500u);
  EXPECT_EQ(lines[0].substr(0, lines[0].find(' ')),
            TextUtility::stringWithFormat("%.3f", static_cast<double>(static_cast<float>(759.9))));
  EXPECT_EQ(lines.back().substr(0, lines.back().find(' ')), "749.800") << "sample 7499";
  ASSERT_TRUE(ghost->loadVehicleData("long-10"));
  EXPECT_EQ(ghost->getFrameCount(), 7490);
}

TEST_F(VehicleGhostDataTest, ARunTooShortToPlayIsNotSavedAndTheKeptOneStays) {
  store("0_3-10", evenText(20));
  const std::string kept = WritableFolder::readDataFromFile("0_3-10", false);
  record(5);
  ghost->saveGhostData("0_3-10", 1);
  // Recording ends even though nothing was written, so a refused save does not leave the recorder
  // running.
  EXPECT_FALSE(ghost->getIsRecording());
  EXPECT_EQ(WritableFolder::readDataFromFile("0_3-10", false), kept);
  EXPECT_TRUE(loggedContaining("0_3-10"));

  // Thirty samples would be enough to save, so the cancel is the only reason that the save below
  // leaves the file alone.
  record(30);
  ghost->cancelRecording();
  EXPECT_FALSE(ghost->getIsRecording());
  EXPECT_TRUE(ghost->getRecords().empty()) << "cancelling frees the samples";
  ghost->saveGhostData("0_3-10", 1);
  EXPECT_EQ(WritableFolder::readDataFromFile("0_3-10", false), kept) << "nothing left to save";
}

TEST_F(VehicleGhostDataTest, DamagedFilesLogOneLineAndGiveNoGhost) {
  const std::string good = KestroCrypto::compressString(evenText(20), 9);
  std::string tooManyLines = header(1, 1);
  for (int i = 0; i < 7500; ++i) tooManyLines += VehicleGhostData::formatRecord(sample(0.1 * i, 0));
  const auto withLine = [](int index, const std::string& line) {
    std::vector<std::string> lines = TextUtility::split(evenText(20), "\n");
    lines[static_cast<std::size_t>(index)] = line;
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return KestroCrypto::compressString(text, 9);
  };
  // The limits are tested just outside: eleven lines are refused where twelve load, and 7501 where
  // 7500 load. 1e39 is a valid double but beyond the float maximum of about 3.4e38. In the row
  // that goes back in time, 0.1 replaces the sample at 0.7 s and follows one at 0.6 s.
  const struct {
    const char* what;
    std::string bytes;  // empty: no file at all
    const char* logged;
  } cases[] = {
      {"missing", "", "no such file"},
      {"not zlib", "12.0 0 0 0 0 0 0 1 0 0\n", "not a complete zlib stream"},
      {"truncated", good.substr(0, good.size() - 6), "not a complete zlib stream"},
      {"bytes after the stream", good + "junk", "bytes after"},
      {"inflates huge", KestroCrypto::compressString(std::string(5u << 20, ' '), 9), "inflates past"},
      {"eleven lines", KestroCrypto::compressString(evenText(10), 9), "too few"},
      {"7501 lines", KestroCrypto::compressString(tooManyLines, 9), "more than 7500"},
      {"a NaN", withLine(5, "0.4 nan 0 0 0 0 0 0 0 0"), "line 6 has a field that is not a finite number"},
      {"a word", withLine(5, "0.4 x 0 0 0 0 0 0 0 0"), "not a finite number"},
      {"beyond float range", withLine(5, "0.4 1e39 0 0 0 0 0 0 0 0"), "not a finite number"},
      {"time going back", withLine(8, "0.1 0 0 0 0 0 0 0 0 0"), "line 9 goes back in time"},
      {"truck 0", withLine(0, "1.9 0 0 0 0 0 0 0 0 0"), "truck number 0"},
      {"truck 1e9", withLine(0, "1.9 0 0 0 0 0 0 1e9 0 0"), "truck number"},
      {"header with nine fields", withLine(0, "1.9 0 0 0 0 0 0 3 0"), "line 1 does not have ten fields"},
      {"first sample with nine fields", withLine(1, "0 0 0 0 0 0 0 3 0"), "line 2 does not have ten fields"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the file of the previous row, so that a row can never load what an earlier one left
    // behind.
    std::filesystem::remove(WritableFolder::getWritablePath() + "bad-10");
    if (!c.bytes.empty()) {
      ASSERT_TRUE(WritableFolder::writeDataToFile(c.bytes, "bad-10"));
    }
    // The check for exactly one message below must count this load alone.
    logged.clear();
    engine::RefPtr<VehicleGhostData> bad = VehicleGhostData::create();
    EXPECT_FALSE(bad->loadVehicleData("bad-10"));
    EXPECT_FALSE(bad->getIsPlaying());
    EXPECT_EQ(bad->getVehicleFinishTime(), 0.0f);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("bad-10"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
    const VehicleGhostRecord pose = bad->getVehicleDataForNextFrame(1.0);
    EXPECT_EQ(pose.bodyPosition, Vec2{}) << "playback of nothing stays put";
  }
}

TEST_F(VehicleGhostDataTest, TolerableIrregularitiesStillLoad) {
  std::vector<std::string> lines = TextUtility::split(evenText(20), "\n");
  std::string blankLines, nineFields, elevenFields, crlf, runsOfBlanks;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    blankLines += lines[i] + "\n\n";
    // Index 6 is the sample at 0.5 s with x = 50, the fifth after the header having x = 40. Only
    // this line is given a wrong number of fields.
    nineFields += (i == 6 ? std::string("0.5 1 2 3 4 5 6 7 8") : lines[i]) + "\n";
    elevenFields += (i == 6 ? lines[i] + " 9" : lines[i]) + "\n";
    crlf += lines[i] + "\r\n";
    std::string spaced = lines[i];
    TextUtility::replace(spaced, " ", "   ");
    runsOfBlanks += spaced + "\n";
  }
  const struct {
    const char* what;
    std::string text;
    bool passedOver;
  } cases[] = {
      {"blank lines between", blankLines, false},
      {"runs of blanks between fields", runsOfBlanks, false},
      {"carriage returns", crlf, false},
      {"a line of nine fields", nineFields, true},
      {"a line of eleven fields", elevenFields, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store("odd-10", c.text);
    logged.clear();
    ASSERT_TRUE(ghost->loadVehicleData("odd-10"));
    // The count stays at 21 - 10 = 11 in each row: blank lines are not counted, and a passed-over
    // line still takes up its record.
    EXPECT_EQ(ghost->getFrameCount(), 11);
    const auto& records = ghost->getRecords();
    EXPECT_EQ(records[5].bodyPosition.x, 40.0f);
    EXPECT_EQ(records[6].bodyPosition.x, c.passedOver ? 40.0f : 50.0f) << "a passed-over line repeats the one before";
    EXPECT_EQ(records[6].time, c.passedOver ? records[5].time : 0.5);
    // The sample after the odd line keeps its own index, so a skipped line does not shift the rest
    // of the run.
    EXPECT_EQ(records[7].bodyPosition.x, 60.0f);
    EXPECT_EQ(logged.size(), c.passedOver ? 1u : 0u);
  }
  store("two-hundred-10", evenText(199));
  ASSERT_TRUE(ghost->loadVehicleData("two-hundred-10"));
  EXPECT_EQ(ghost->getFrameCount(), 190);
}

// Samples at 0.1 s steps, 10 units apart, except a pair 0.005 s apart with a jump between them;
// twenty lines, so record 10 is the final pose and records 11 to 19 are never played.
class GhostPlaybackTest : public VehicleGhostDataTest {
protected:
  void SetUp() override {
    VehicleGhostDataTest::SetUp();
    std::string text = header(1.7, 2);
    const double times[] = {0.0, 0.1, 0.2, 0.3, 0.305, 0.4, 0.5, 0.6, 0.7, 0.8};
    const float xs[] = {0, 10, 20, 30, 80, 90, 100, 110, 120, 130};
    for (int i = 0; i < 10; ++i) text += VehicleGhostData::formatRecord(sample(times[i], xs[i]));
    // These nine trailing samples sit at x = 500, far from the played ones, so a pose that used
    // them would stand out at once.
    for (int i = 0; i < 9; ++i) text += VehicleGhostData::formatRecord(sample(0.9 + 0.1 * i, 500));
    store("play-10", text);
  }
  VehicleGhostRecord playTo(const std::vector<double>& times) {
    // Loading again for each case starts playback from the first segment. Playback remembers its
    // segment between calls, so the times are given in order and only the last pose is returned.
    // EXPECT is used because ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(ghost->loadVehicleData("play-10"));
    VehicleGhostRecord pose;
    for (double t : times) pose = ghost->getVehicleDataForNextFrame(t);
    return pose;
  }
};

TEST_F(GhostPlaybackTest, PosesAtAndBetweenSamplesAndPastTheEnd) {
  // At 0.302 plain interpolation across the close pair would give 30 + 0.4 * 50 = 50, but the
  // earlier pose, 30, is expected. At 2.0 the last segment, 120 to 130 over 0.1 s, is extended to
  // 120 + 13 * 10 = 250. Going from 0.45 back to 0.35 stays in the segment from 0.4 to 0.5, so the
  // result is 90 - 5 = 85 and not the 84.74 of the segment before it.
  const struct {
    const char* what;
    std::vector<double> times;
    float x;
    double poseTime;
  } cases[] = {
      {"before the first sample extrapolates from the first two", {-0.05}, -5, -0.05},
      {"between two samples", {0.05}, 5, 0.05},
      {"on the second sample", {0.1}, 10, 0.1},
      {"on a later sample, reached from the one before", {0.2}, 20, 0.2},
      {"within 0.01 s of a sample takes the earlier pose", {0.302}, 30, 0.302},
      {"just after the close pair", {0.3525}, 85, 0.3525},
      {"a step that reaches the end may overshoot it", {2.0}, 250, 2.0},
      {"every later step is the final record, its time included", {2.0, 3.0}, 130, 0.8},
      {"the final record from the last played segment on", {0.75, 0.9, 50.0}, 130, 0.8},
      {"an earlier time keeps the segment", {0.45, 0.35}, 85, 0.35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const VehicleGhostRecord pose = playTo(c.times);
    EXPECT_NEAR(pose.bodyPosition.x, c.x, 1e-3);
    EXPECT_NEAR(pose.frontWheelPosition.x, c.x + 40, 1e-3);
    EXPECT_NEAR(pose.rearWheelPosition.x, c.x - 40, 1e-3);
    EXPECT_EQ(pose.bodyPosition.y, 5.0f);
    // Angles are plain numbers, continuous across whole turns.
    EXPECT_NEAR(pose.bodyAngle, 10 * c.x, 1e-2);
    EXPECT_NEAR(pose.frontWheelAngle, 20 * c.x, 2e-2);
    EXPECT_NEAR(pose.time, c.poseTime, 1e-6);
  }
  // This is the time of record 9, the frame count of 10 less one. The pose playback comes to rest
  // on is the record after it, at 0.8 s.
  EXPECT_FLOAT_EQ(ghost->getVehicleFinishTime(), 0.7f);
  EXPECT_EQ(ghost->getVehicleNumber(), 2);
}

TEST_F(GhostPlaybackTest, TwelveLinesPlayOnlyTheirFinalPose) {
  store("short-10", evenText(11));
  ASSERT_TRUE(ghost->loadVehicleData("short-10"));
  EXPECT_EQ(ghost->getFrameCount(), 2);
  EXPECT_FLOAT_EQ(ghost->getVehicleFinishTime(), 0.0f);
  // The final pose is record 2, with x = 10, and it is given even at time 0, where the first
  // sample has x = 0.
  for (double t : {0.0, 0.5, 100.0}) EXPECT_EQ(ghost->getVehicleDataForNextFrame(t).bodyPosition.x, 10.0f) << t;
}

TEST_F(VehicleGhostDataTest, OlderBinaryRunsConvertToEveryEighthRecordFromTheirStart) {
  // Thirty records: three left over from before the start, then a new run from 0.5 s.
  std::string bytes;
  for (int i = 0; i < 30; ++i) {
    // The time falls from 5.0 to 0.5 at record 3, and that drop is what marks the start of the new
    // run.
    VehicleGhostRecord r = sample(i < 3 ? 5.0 : 0.5 + (i - 3) / 60.0, static_cast<float>(i));
    char raw[sizeof r];
    // The older format is the record's memory image, so the bytes are copied as they lie, without
    // formatting.
    std::memcpy(raw, &r, sizeof r);
    bytes.append(raw, sizeof r);
  }
  bytes += "tail";  // a partial record is ignored
  ASSERT_TRUE(WritableFolder::writeDataToFile(bytes, "comp-1_4-0"));
  // The output name ends in -10 instead of -0 and the text has no header line. Only the first kept
  // record has its time set to 0; the others keep theirs, so record 11 stays at 0.5 + 8 / 60 =
  // 0.633 s. Record 27 would be next, but it is past the limit of 22.
  ASSERT_TRUE(VehicleGhostData::convertVehicleFileToNewFormat("comp-1_4-0"));
  // Records 3, 11 and 19 lie below count - 8 = 22; the first starts the clock.
  EXPECT_EQ(KestroCrypto::decompressString(WritableFolder::readDataFromFile("comp-1_4-10", false)),
            VehicleGhostData::formatRecord(sample(0.0, 3)) +
                VehicleGhostData::formatRecord(sample(0.5 + 8 / 60.0, 11)) +
                VehicleGhostData::formatRecord(sample(0.5 + 16 / 60.0, 19)));
}

TEST_F(VehicleGhostDataTest, ShippedRunsRoundTripThroughTheirTextForm) {
  // The run is placed in the resource folder, while the results below are looked for in the
  // writable one.
  resources.write("comp-0_2-10", KestroCrypto::compressString(evenText(20, 7), 9));
  VehicleGhostData::decompressGhostDataToDocumentsFolder();
  std::string text;
  ASSERT_TRUE(engine::FileUtils::readWholeFile(WritableFolder::getWritablePath() + "comp-0_2-10.decomp", text));
  EXPECT_EQ(text, evenText(20, 7));
  // A run that is not among the resources leaves no text file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(WritableFolder::getWritablePath() + "comp-0_3-10.decomp"));

  VehicleGhostData::compressGhostDataToDocumentsFolder();
  std::string written;
  ASSERT_TRUE(engine::FileUtils::readWholeFile(WritableFolder::getWritablePath() + "comp-0_2-10", written));
  // The texts are compared after decompression, so the test does not depend on the exact
  // compressed bytes.
  EXPECT_EQ(KestroCrypto::decompressString(written), evenText(20, 7));
}

}  // namespace
