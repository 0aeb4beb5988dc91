// Records and verifies runs with nothing but the game's own simulation, so that the same source
// built for the desktop and for the browser's engine (run under Node) can check each other's runs.
//   kestro-runcheck ASSETS record WORLD TRUCK autopilot|pads OUT   a race to the finish as a run
//   kestro-runcheck ASSETS verify FILE...                           one JSON line per run
#include <stdlib.h>

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "backends/headless/HeadlessStage.h"
#include "data/NumberString.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TouchPadMapping.h"
#include "game/KestroApplication.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "run/RunVerifier.h"
#include "vehicle/VehicleTruckPhysics.h"

namespace {

// Seconds of one simulated frame, the same for each step, so the pace does not depend on the
// machine.
constexpr float kFrame = 1.0f / 60;
// Separate finger ids let the rotate pad be released while the gas stays down.
constexpr int kGasFinger = 1, kPadFinger = 2;

int usage() {
  std::fprintf(stderr,
               "usage: kestro-runcheck ASSETS record WORLD TRUCK autopilot|pads OUT\n"
               "       kestro-runcheck ASSETS verify FILE...\n");
  return 2;
}

// The autopilot's law: lean against the chassis angle and its spin, through the tilt reading.
double tiltReading(VehicleTruckPhysics* truck, KestroUserInput* input) {
  cpBody* chassis = truck ? truck->getVehicleBody() : nullptr;
  if (!chassis) return 0;
  // The remainder folds full turns away, so a truck that has flipped once is judged by its present
  // lean. At 0.5 rad with no spin, wanted is -0.8; the reading is then 0.8 at sensitivity 1, where
  // the divisor is 1.0, and about 2.67 at sensitivity 0, where it is 0.3.
  double wanted = -(1.6 * std::remainder(cpBodyGetAngle(chassis), 2 * M_PI) + 0.35 * cpBodyGetAngularVelocity(chassis));
  wanted = std::fmax(-1.0, std::fmin(1.0, wanted));
  return -wanted / (input->getBalanceSensitivity() * 0.7f + 0.3f);
}

// A player on the pads: gas held, the rotate pad against a lean past 0.5 rad pressed until it is
// back within 0.2.
std::optional<engine::TouchPad> padFor(VehicleTruckPhysics* truck, std::optional<engine::TouchPad> held) {
  cpBody* chassis = truck ? truck->getVehicleBody() : nullptr;
  if (!chassis) return std::nullopt;
  const double angle = std::remainder(cpBodyGetAngle(chassis), 2 * M_PI);
  if (angle > 0.5) return engine::TouchPad::RotateRight;
  if (angle < -0.5) return engine::TouchPad::RotateLeft;
  // Between the two limits the answer depends on what is already held: at 0.3 rad a pressed pad
  // stays pressed, but none is newly pressed. The gap keeps the pad from flickering around one
  // threshold.
  if (held && std::fabs(angle) > 0.2) return held;
  return std::nullopt;
}

// Plays one race frame by frame until the recorder has a complete run, then writes it to out.
// Returns 0 once past the write, and 1 if there is no manager or the race did not finish.
int record(const std::string& world, int truckNumber, bool autopilot, const std::string& out) {
  HeadlessStage stage(engine::Size{1024, 768}, 1.0f);
  engine::HeadlessDriver& driver = stage.driver;
  KestroApplication app;
  app.applicationDidFinishLaunching();
  driver.step(kFrame);
  KestroGameManager* manager = KestroGameManager::getInstance();
  if (!manager) return 1;
  int location = 0, level = 0;
  // "3_2" gives location 3 and level 2; a part that does not parse stays 0.
  std::sscanf(world.c_str(), "%d_%d", &location, &level);
  // The control type has to match how the loop below steers: 1 with tilt readings, 0 with touches
  // on the rotate pads.
  manager->updatePlayerPreferenceNumber(NumberString(autopilot ? 1 : 0), "balanceControlType");
  manager->getKestroPlayerStats()->setPlayersPreferredTruck(truckNumber);
  manager->setSelectedTruckNumber(truckNumber);
  manager->setTerrainNumber(location);
  manager->setLevelNumber(level);
  manager->loadNewWorld(world);
  KestroUserInput* input = manager->getKestroUserInput();
  bool gas = false;
  std::optional<engine::TouchPad> held;
  // At most 9000 frames, which is 150 simulated seconds, so a truck that gets stuck still ends the
  // loop.
  for (int frame = 0; frame < 60 * 150 && !manager->getRunRecorder().hasCompleteRun(); ++frame) {
    // The gas goes down on the first frame the pads are enabled and have a centre, and is held
    // from then on. The flag also holds back all steering until that moment.
    if (!gas && input->getTouchPadsEnabled()) {
      if (const auto centre = engine::TouchPadMapping::getTouchPadCentre(engine::TouchPad::Gas)) {
        driver.touchBegan(kGasFinger, *centre);
        gas = true;
      }
    }
    if (gas && autopilot) driver.accelerate(tiltReading(manager->getPlayersCharacter(), input), 0, -1);
    if (gas && !autopilot) {
      const auto wanted = padFor(manager->getPlayersCharacter(), held);
      // Touches are sent only on a change. The old touch ends before the new one begins because
      // both use the same finger.
      if (wanted != held) {
        if (held) driver.touchEnded(kPadFinger, {0, 0});
        const auto centre = wanted ? engine::TouchPadMapping::getTouchPadCentre(*wanted) : std::nullopt;
        if (centre) driver.touchBegan(kPadFinger, *centre);
        // Records what was really pressed: a pad without a centre counts as not held, so it is
        // tried again on the next frame.
        held = centre ? wanted : std::nullopt;
      }
    }
    driver.step(kFrame);
  }
  const RaceRunRecorder& recorder = manager->getRunRecorder();
  const bool complete = recorder.hasCompleteRun();
  // Encoded before the stage is left, so that nothing below has to reach into the manager's
  // recorder.
  const std::string bytes = complete ? recorder.getRun().encode() : std::string();
  stage.leave();
  if (!complete) {
    std::fprintf(stderr, "kestro-runcheck: the race on %s did not finish\n", world.c_str());
    return 1;
  }
  std::ofstream(out, std::ios::binary) << bytes;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage();
  engine::FileUtils& files = engine::FileUtils::getInstance();
  files.setSearchPaths({argv[1]});
  // The game's writable path points at a new folder for this process, removed at the end, so the
  // files it writes there do not outlast the run.
  std::string scratch = (std::filesystem::temp_directory_path() / "kestro-runcheck-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) return 1;
  files.setWritablePath(scratch);
  const std::string command = argv[2];
  int status = 0;
  if (command == "record" && argc == 7) {
    status = record(argv[3], std::atoi(argv[4]), std::string(argv[5]) == "autopilot", argv[6]);
  } else if (command == "verify") {
    // An invalid run does not stop the loop: each file gets its line, and the exit status is 1 if
    // at least one failed. A file that cannot be opened is passed on as empty bytes.
    for (int i = 3; i < argc; ++i) {
      std::string bytes;
      std::ifstream in(argv[i], std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
      const VerifyResult result = RunVerifier::verify(bytes);
      std::printf("%s %s\n", argv[i], result.toJson().c_str());
      if (!result.valid) status = 1;
    }
  } else {
    status = usage();
  }
  // With an error code the removal does not throw, so a failed cleanup leaves the status as it
  // was.
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return status;
}
