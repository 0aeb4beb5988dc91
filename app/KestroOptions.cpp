/*
 * Turns the command line into a KestroOptions, or into one message saying why it cannot be used.
 * The parser works in two stages: a loop reads the arguments and checks each number by itself,
 * then a chain of checks looks at values that depend on one another and at modes that exclude each
 * other. The second stage has to wait for the end of the loop, because options may come in any
 * order. The first failure ends the parse. framesToRun is for afterwards and relies on limits the
 * parser has enforced.
 */
#include "app/KestroOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// What a player could mean; past these the numbers stop making sense or overflow what holds them.
constexpr long kFramesMax = 10'000'000;
// In points, before the scale is applied, so these bounds alone do not limit the picture;
// kPixelsMax does that once the scale is known.
constexpr long kWindowMinWidth = 160, kWindowMinHeight = 120;
constexpr long kWindowMax = 8192;
constexpr float kPixelsMax = 16384;  // a side of the largest picture GL draws
constexpr float kScaleMin = 0.5f, kScaleMax = 8.0f;
// A day. At the smallest frame time that would still be some 86 million frames, which is why the
// length in frames has a check of its own.
constexpr double kSecondsMax = 86400;
// Floats, like the parsed --dt: a typed 0.001 becomes this very float and passes, while as a
// double it would fall just below 0.001f and be refused.
constexpr float kDtMin = 0.001f, kDtMax = 0.5f;

// Reads a whole decimal number from min to max, both included. On failure out keeps its value, and
// the caller words the message.
bool parseInt(const std::string& text, long min, long max, long& out) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise look like this number's.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Empty text needs its own test, since end then already points at the closing null. The test on
  // *end refuses both 'abc', where nothing was read, and '12abc', where something is left over.
  if (text.empty() || *end != '\0' || errno != 0 || value < min || value > max) return false;
  out = value;
  return true;
}

}  // namespace

// An explicit frame count beats --seconds, and 0 counts as explicit; only the default of -1 falls
// through to the other rules.
int KestroOptions::framesToRun() const {
  if (frames >= 0) return frames;
  // A last, partial frame is run in full: 1.2 seconds at 0.5 gives 2.4, so 3 frames. The tiny
  // subtraction keeps a quotient that rounding left a hair above a whole number from costing an
  // extra frame. The parser holds this same expression to kFramesMax, so the result fits an int;
  // change both together.
  if (seconds > 0) return static_cast<int>(std::ceil(seconds / dt - 1e-9));
  // The parser refuses --screenshot together with --headless, so this line never takes the 120
  // frames away from a headless run.
  if (!screenshot.empty()) return 1;
  return headless ? 120 : 0;
}

// One string literal, joined from its pieces, so the caller has nothing to free. Limits and
// defaults are typed out here and do not follow the constants above or the defaults in
// KestroOptions; a change there needs one here too.
const char* kestroUsage() {
  return "usage: kestro [options]\n"
         "  --headless           run without a window, sound or GPU and print a summary\n"
         "  --screenshot FILE    render offscreen and write the last frame as PNG\n"
         "  --screenshots DIR    walk every screen at 800x600, 1024x768, 1280x800 (scale 1 and 2)\n"
         "                       offscreen: one PNG per screen and DIR/layout.json (with --window or\n"
         "                       --scale: that size only)\n"
         "  --frames N           frames to run (headless 120, screenshot 1, window: until closed), at most\n"
         "                       10000000, as for --seconds over --dt\n"
         "  --window WxH         window size in points (1024x768), 160x120 to 8192x8192\n"
         "  --resize-to WxH      with --screenshots: each screen also after the window took this size\n"
         "  --scale F            pixels per point (1), 0.5 to 8, at most 16384 pixels across\n"
         "  --assets DIR         a resource folder; repeat for more, searched in order\n"
         "  --data DIR           the writable data folder\n"
         "  --no-sound           do not open a sound device\n"
         "  --demo               the engine demo scene instead of the game\n"
         "  --world NAME         load this world after the start (menu, garage, 0_3, ...)\n"
         "  --truck N            drive truck N (1-8)\n"
         "  --replay FILE        watch a recorded run again: a ghost file (the computer's comp-L_N-10 or a\n"
         "                       player's kept L_N-10) on its track, or on --world NAME; or a run file\n"
         "                       (L_N-10.run) played through the physics\n"
         "  --verify RUNFILE     re-simulate a run without a window and print one JSON object; exit code 0\n"
         "                       only for a valid run\n"
         "  --ghost-out FILE     with --verify: write the valid run's ghost file (its poses) here\n"
         "  --race-against RUNFILE|LINK\n"
         "                       check a run (a file or its kestro.html#run= link), then race its track\n"
         "                       in your own truck with the run as the opponent, drawn like your ghost\n"
         "  --track FILE         race on a level-script file; groups/ and ground/ beside it replace the\n"
         "                       game's pieces of the same name (in a window, --screenshot or --headless)\n"
         "  --watch              with --track in a window: build the track again when its files change\n"
         "  --board URL          post each run kept as a best to this leaderboard service (kestro-board),\n"
         "                       in the background; remembered, --board off forgets it\n"
         "simulator (with --headless):\n"
         "  --seconds S          simulate S seconds (instead of --frames), at most 86400\n"
         "  --dt SECONDS         fixed frame time (1/60), 0.001 to 0.5\n"
         "  --seed N             seed of the game's random draws (1)\n"
         "  --input FILE         timed input script, a file of at most 1 MiB: lines of\n"
         "                       'TIME press|release gas|brake|left|right', 'TIME tilt X', 'TIME pause',\n"
         "                       'TIME resume', 'TIME tap ROLE|X,Y', 'TIME background', 'TIME foreground'\n"
         "  --autopilot          hold the gas and balance the truck by tilting\n"
         "  --novice             hold the gas and press a rotate pad while the truck leans past 45 degrees\n"
         "  --trace FILE         write one JSON line per frame\n"
         "  --record-ghost FILE  write the run as a ghost file once it has finished, then stop\n"
         "  --record-run FILE    write the race as a run file once it has finished\n"
         "  --session N          play N races from the start screen like a player (seeded by --seed),\n"
         "                       checking results, rewards, the bank, the saved file and memory\n"
         "  --help               this text\n";
}

// Fills options as it goes, so after a false return they may be half set and should not be used.
// args starts at the first option, without the program's name. A repeated option overwrites its
// earlier value, except --assets, which collects.
bool parseKestroOptions(const std::vector<std::string>& args, KestroOptions& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A reference to the option itself: it still names the option after value() has moved i on,
    // which the messages below count on.
    const std::string& arg = args[i];
    // Takes the following argument as the option's value and steps i over it, so the loop does not
    // read it as an option. It is taken as it stands, even with a leading dash, which is what lets
    // --seed -5 work.
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      // Only noted: the arguments after it must still parse, and the checks after the loop still
      // apply.
      options.help = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--no-sound") {
      options.sound = false;
    } else if (arg == "--screenshot") {
      // Text values go straight into their field unchecked. The checks after the loop use empty()
      // to mean that the option was not given.
      if (!value(options.screenshot)) return false;
    } else if (arg == "--screenshots") {
      if (!value(options.screenshots)) return false;
    } else if (arg == "--frames") {
      long frames = 0;
      if (!value(text)) return false;
      // 0 is allowed and differs from leaving the option out: headless it runs no frames, in a
      // window it means until closed.
      if (!parseInt(text, 0, kFramesMax, frames)) {
        error = "--frames wants a whole number from 0 to " + std::to_string(kFramesMax) + ", not '" + text + "'";
        return false;
      }
      options.frames = static_cast<int>(frames);
    } else if (arg == "--window" || arg == "--resize-to") {
      if (!value(text)) return false;
      const auto x = text.find('x');
      long w = 0, h = 0;
      // The missing 'x' is tested first, because npos + 1 would wrap round to 0. For '800x600' the
      // parts are '800' and '600'; '800x600x2' fails, since the second part '600x2' does not end
      // after its number.
      if (x == std::string::npos || !parseInt(text.substr(0, x), kWindowMinWidth, kWindowMax, w) ||
          !parseInt(text.substr(x + 1), kWindowMinHeight, kWindowMax, h)) {
        error = arg + " wants WIDTHxHEIGHT in points from 160x120 to 8192x8192, not '" + text + "'";
        return false;
      }
      const engine::Size size{static_cast<float>(w), static_cast<float>(h)};
      if (arg == "--window") {
        options.window = size;
        // Set for --window but not for --resize-to, which adds a second size to the tour and does
        // not choose the one it walks.
        options.sizeGiven = true;
      } else {
        options.resizeTo = size;
      }
    } else if (arg == "--scale") {
      if (!value(text)) return false;
      char* end = nullptr;
      // Checked as the float it is kept in: a double's tiny number becomes a float's zero.
      const float scale = std::strtof(text.c_str(), &end);
      // strtof also accepts 'nan', and every comparison with it is false, so the range tests alone
      // would let it through.
      if (text.empty() || *end != '\0' || !std::isfinite(scale) || scale < kScaleMin || scale > kScaleMax) {
        error = "--scale wants a number from 0.5 to 8, not '" + text + "'";
        return false;
      }
      options.scale = scale;
      options.sizeGiven = true;
    } else if (arg == "--assets") {
      if (!value(text)) return false;
      // Kept in the order given, which is the order the folders are searched in.
      options.assets.push_back(text);
    } else if (arg == "--data") {
      if (!value(options.data)) return false;
    } else if (arg == "--demo") {
      options.demo = true;
    } else if (arg == "--replay") {
      if (!value(options.replay)) return false;
    } else if (arg == "--verify") {
      if (!value(options.verify)) return false;
    } else if (arg == "--ghost-out") {
      if (!value(options.ghostOut)) return false;
    } else if (arg == "--race-against") {
      if (!value(options.raceAgainst)) return false;
    } else if (arg == "--board") {
      if (!value(options.board)) return false;
    } else if (arg == "--world") {
      if (!value(options.world)) return false;
    } else if (arg == "--track") {
      if (!value(options.track)) return false;
    } else if (arg == "--watch") {
      options.watch = true;
    } else if (arg == "--truck") {
      long truck = 0;
      if (!value(text)) return false;
      // 0 is refused because the field uses it for no truck given; the checks below read
      // options.truck as a yes or no.
      if (!parseInt(text, 1, 8, truck)) {
        error = "--truck wants a truck number from 1 to 8, not '" + text + "'";
        return false;
      }
      options.truck = static_cast<int>(truck);
    } else if (arg == "--seconds") {
      if (!value(text)) return false;
      char* end = nullptr;
      const double seconds = std::strtod(text.c_str(), &end);
      // Zero and negative lengths are refused, so seconds > 0 later means that the option was
      // given; the default is -1.
      if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > kSecondsMax) {
        error = "--seconds wants seconds above 0 and at most a day (86400), not '" + text + "'";
        return false;
      }
      options.seconds = seconds;
    } else if (arg == "--dt") {
      if (!value(text)) return false;
      char* end = nullptr;
      const float dt = std::strtof(text.c_str(), &end);
      if (text.empty() || *end != '\0' || !std::isfinite(dt) || dt < kDtMin || dt > kDtMax) {
        error = "--dt wants seconds from 0.001 to 0.5, not '" + text + "'";
        return false;
      }
      options.dt = dt;
    } else if (arg == "--seed") {
      long seed = 0;
      if (!value(text)) return false;
      // The lower bound is written as a subtraction because 2147483648 does not fit a 32-bit long.
      // The range is the same where long is wider.
      if (!parseInt(text, -2147483647L - 1, 2147483647L, seed)) {
        error = "--seed wants a whole number, not '" + text + "'";
        return false;
      }
      options.seed = seed;
    } else if (arg == "--input") {
      if (!value(options.input)) return false;
    } else if (arg == "--autopilot") {
      options.autopilot = true;
    } else if (arg == "--novice") {
      options.novice = true;
    } else if (arg == "--trace") {
      if (!value(options.trace)) return false;
    } else if (arg == "--session") {
      long races = 0;
      if (!value(text)) return false;
      // At least 1, since a session of 0 means none was asked for; the upper bound keeps the
      // number well within an int.
      if (!parseInt(text, 1, 1'000'000, races)) {
        error = "--session wants a number of races from 1, not '" + text + "'";
        return false;
      }
      options.session = static_cast<int>(races);
    } else if (arg == "--record-ghost") {
      if (!value(options.recordGhost)) return false;
    } else if (arg == "--record-run") {
      if (!value(options.recordRun)) return false;
    } else {
      // Stray words end up here too, and so does '--scale=2': a value has to be an argument of its
      // own.
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  // The length in frames, whichever order its parts came in.
  if (options.seconds > 0 && std::ceil(options.seconds / options.dt - 1e-9) > kFramesMax) {
    // A full day at 1/60 is 5,184,000 frames and passes; the same day at 0.005 is about 17 million
    // and is refused. This holds even when --frames is given as well.
    error = "--seconds " + std::to_string(options.seconds) + " at --dt " + std::to_string(options.dt) +
            " is more than " + std::to_string(kFramesMax) + " frames";
    return false;
  }
  // Each side is checked by itself: 8192 points at scale 2 is exactly 16384 and passes, at 2.5 it
  // is 20480 and does not.
  if (options.window.width * options.scale > kPixelsMax || options.window.height * options.scale > kPixelsMax) {
    error = "--window at --scale is more than " + std::to_string(kPixelsMax) + " pixels across";
    return false;
  }
  // Without --resize-to both sides are 0, which passes at any scale.
  if (options.resizeTo.width * options.scale > kPixelsMax || options.resizeTo.height * options.scale > kPixelsMax) {
    error = "--resize-to at --scale is more than " + std::to_string(kPixelsMax) + " pixels across";
    return false;
  }
  // The options that need the simulator's loop. --dt and --seed are not among them, so on their
  // own they pass without --headless.
  const bool simulating = options.seconds > 0 || !options.input.empty() || options.autopilot || options.novice ||
                          !options.trace.empty() || !options.recordGhost.empty() || !options.recordRun.empty() ||
                          options.session > 0;
  // From here on simulating implies headless. Checks below that refuse --headless therefore refuse
  // these options too, without naming them.
  if (simulating && !options.headless) {
    error =
        "--seconds, --input, --autopilot, --trace, --record-ghost, --record-run and --session belong to the simulator: "
        "add --headless";
    return false;
  }
  if (!options.verify.empty() && !options.replay.empty()) {
    error = "--verify and --replay are one at a time";
    return false;
  }
  // A run file brings its own world and truck, so a second choice could contradict it. --track and
  // --race-against with --verify are caught by their own checks further down.
  if (!options.verify.empty() && (options.headless || options.demo || !options.world.empty() || options.truck ||
                                  !options.screenshot.empty() || !options.screenshots.empty())) {
    error = "--verify runs by itself: the run names its world and truck";
    return false;
  }
  if (!options.ghostOut.empty() && options.verify.empty()) {
    error = "--ghost-out writes the ghost of a run that --verify checks";
    return false;
  }
  // --screenshot is not in this list, so the race can also be drawn offscreen.
  if (!options.raceAgainst.empty() &&
      (options.headless || options.demo || !options.world.empty() || options.truck || !options.track.empty() ||
       !options.replay.empty() || !options.verify.empty() || !options.screenshots.empty() || options.watch)) {
    error =
        "--race-against starts the run's track in your own truck: not with --headless, --demo, --world, --truck, "
        "--track, --replay, --verify, --screenshots or --watch";
    return false;
  }
  // --demo with --headless and --frames still passes, as a plain frame count does not make a run
  // simulated.
  if ((simulating || !options.world.empty() || options.truck) && options.demo) {
    error = "--world, --truck and the simulator drive the game, not the demo";
    return false;
  }
  // --world is left out on purpose: a ghost can be shown on a world named there.
  if (!options.replay.empty() && (options.headless || options.demo || options.truck)) {
    error =
        "--replay shows the recorded truck in a window or with --screenshot; not with --headless, --demo or --truck";
    return false;
  }
  // --truck and --headless stay allowed, so a track file can be driven with a chosen truck and in
  // the simulator; of the simulator's options only --session is refused.
  if (!options.track.empty() && (!options.world.empty() || !options.replay.empty() || !options.verify.empty() ||
                                 options.demo || !options.screenshots.empty() || options.session > 0)) {
    error =
        "--track names the world to race on: not with --world, --replay, --verify, --demo, "
        "--screenshots or --session";
    return false;
  }
  // --screenshots needs no test here: --watch requires --track, and --track with --screenshots has
  // already been refused.
  if (options.watch && (options.track.empty() || options.headless || !options.screenshot.empty())) {
    error = "--watch follows a --track file in a window";
    return false;
  }
  if (options.headless && !(options.screenshot.empty() && options.screenshots.empty())) {
    error = "--screenshot draws with the GPU and cannot be combined with --headless";
    return false;
  }
  // error is not cleared on success, so only the return value tells whether the parse worked.
  return true;
}
