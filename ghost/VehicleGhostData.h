#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

// One sampled pose of a truck against the race clock. Record 0 of a run is its header: the time
// of the last sample, the truck number in bodyAngle and the raced time in whole milliseconds in
// frontWheelAngle (0 in files kept before it was carried).
struct VehicleGhostRecord {
  double time = 0;  // seconds of race time
  engine::Vec2 bodyPosition;
  engine::Vec2 frontWheelPosition;
  engine::Vec2 rearWheelPosition;
  float bodyAngle = 0;  // degrees, clockwise, like the sprites
  float frontWheelAngle = 0;
  float rearWheelAngle = 0;
  float unused = 0;
};
static_assert(sizeof(VehicleGhostRecord) == 48, "older ghost files are bare arrays of this layout");

// Records a run while racing, stores it as a zlib-compressed text file, and plays a stored run
// back. A node by inheritance only; it is never added to the scene.
class VehicleGhostData final : public engine::Node {
public:
  static constexpr float kSampleInterval = 0.067f;
  static constexpr int kChunkSize = 5000;  // records the array grows by
  static constexpr int kTailTrim = 10;     // lines at the end of a file that are never played
  static constexpr int kMaxFileLines = 7500;
  static constexpr int kFormatNumber = 10;  // the "-10" of ghost file names
  static constexpr double kNoTrackTime = 1000.0;

  static VehicleGhostData* create();

  // Recording.
  void createDetailedRecorder();
  void setIsRecording(bool recording) { recording_ = recording; }
  // While recording: forgets the samples so far; the next one is taken at race time 0.
  void restartRecording();
  // While recording, at the finish: takes a sample this frame (the last played record of the
  // file), ten more and stops. The header carries `raceMilliseconds`, the time the race gave.
  void stopRecordingAfterFinish(int raceMilliseconds);
  bool getIsRecording() const { return recording_; }
  // Samples at most once every kSampleInterval of race time; allocates only every kChunkSize samples.
  void updateVehicleRecorder(engine::Vec2 bodyPosition, engine::Vec2 frontWheelPosition, engine::Vec2 rearWheelPosition,
                             float bodyAngle, float frontWheelAngle, float rearWheelAngle, double raceTime);
  // Ends the recording and writes it to the writable folder, the game manager's selected truck in
  // the header. A run too short to be played back is not written, so it cannot replace a kept one.
  void saveGhostData(const std::string& name, int vehicleNumber);
  // The file's text for the samples so far (at most kMaxFileLines lines, header first). A run
  // ended before its ten samples past the finish gets them as copies of its last pose, so its
  // played part still ends at the finish.
  std::string createGhostFileText(int vehicleNumber);
  void cancelRecording();
  // While recording: the index the next sample goes to (1 when none was taken).
  int getRecordCount() const { return count_; }

  // Playback. A missing, damaged or absurd file logs one line and loads nothing.
  bool loadVehicleData(const std::string& name);
  // The same from a file's bytes read elsewhere (a ghost file named on a command line); `name`
  // labels the log lines.
  bool loadVehicleDataFromBytes(const std::string& bytes, const std::string& name);
  bool getIsPlaying() const { return playing_; }
  int getVehicleNumber() const;
  // The run's finish time: the raced time the header carries, or in older files the time of the
  // last played record; 0 when nothing is loaded.
  double getFinishTime() const;
  float getVehicleFinishTime() const { return static_cast<float>(getFinishTime()); }
  // The pose at raceTime, interpolated between the two samples around it. Playback only moves
  // forward: an earlier time than the last call keeps the current pair of samples.
  VehicleGhostRecord getVehicleDataForNextFrame(double raceTime);
  // Playable records of the loaded file (its lines minus kTailTrim).
  int getFrameCount() const { return frameCount_; }
  const std::vector<VehicleGhostRecord>& getRecords() const { return records_; }

  // Preparing the shipped computer runs (the game itself never calls these).
  static void decompressGhostDataToDocumentsFolder();
  static void compressGhostDataToDocumentsFolder();
  static void convertVehicleFilesToNewFormat();
  // Converts the older binary file `name` ("comp-L_N-0") to "comp-L_N-10"; false when nothing was written.
  static bool convertVehicleFileToNewFormat(const std::string& name);
  // The header's last sample time of the file, or kNoTrackTime when it does not load.
  double getComputerVehicleTrackTime(const std::string& name);

  // One line of the text format.
  static std::string formatRecord(const VehicleGhostRecord& record);

private:
  bool parseGhostText(const std::string& text, const std::string& name);
  void completeTailAfterFinish();

  std::vector<VehicleGhostRecord> records_;
  int count_ = 1;
  int chunks_ = 1;
  float nextSampleTime_ = 0;
  int frameCount_ = 0;
  int finishSample_ = -1;  // the index of the sample taken at the finish, once it is known
  int raceMilliseconds_ = 0;
  bool recording_ = false;
  bool playing_ = false;
};
