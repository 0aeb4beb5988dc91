#pragma once

#include <string>
#include <vector>

// kestro-track new FILE: a short starter track (start, road, a hill, a jump, the finish) that lints
// clean and that the autopilot finishes. Refuses to replace a file that is there. Exit code.
int writeStarterTrack(const std::string& file);

// The starter track's script, for FILE named `title`.
std::string starterTrackScript(const std::string& title);

// kestro-track check FILE [--truck N] [--assets DIR]... [--kestro PATH]: lint (the asset folders
// default to `defaultAssets`), then the game itself (`kestroExecutable`, headless) drives the track with the autopilot
// and with the novice, and the command says whether each finished, in what time, and where the truck crashed or
// stalled. Exit 0 when lint is clean and both finish.
int runCheckCommand(const std::vector<std::string>& args, const std::string& defaultAssets,
                    const std::string& kestroExecutable);

// What one drive over a track came to, read from the game's per-frame trace.
struct TrackDrive {
  bool finished = false;
  bool crashed = false;
  double raceTime = 0;
  double crashX = 0, crashY = 0;
  std::vector<double> stallsAt;        // x of every place the truck stood still for 3 s or more
  std::vector<double> hardLandingsAt;  // x of every impact that cost a tenth of the health or more
};

// Reads a trace (one JSON object per frame) as the simulator writes it.
TrackDrive readTrackDrive(const std::string& traceText);
