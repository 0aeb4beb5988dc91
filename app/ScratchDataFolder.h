#pragma once

#include <string>

// A data folder of the simulator's own, "kestro-sim-PID-XXXXXX" in the temporary folder, removed
// with everything in it when the run ends: normally, or by SIGTERM, SIGINT, SIGHUP or an abort
// (the signal then ends the process as it would have). Folders left by processes that ended
// harder (SIGKILL) are swept by the next run.
class ScratchDataFolder final {
public:
  ScratchDataFolder();
  ~ScratchDataFolder();
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

  // Empty when none could be made.
  const std::string& path() const { return path_; }

  // Removes the scratch folders in `temporaryFolder` whose process has ended and whose data
  // folder lock is free; returns how many.
  static int sweepStale(const std::string& temporaryFolder);

private:
  std::string path_;
};
