/*
 * Turns a text of timed player actions into a list of events and hands them out as the clock
 * passes them. Parsing stops at the first bad line with a message naming it, and sorts the events
 * by time once all lines are read. next_ marks the first event not yet handed out; parse resets
 * it, and takeDue moves it forward.
 */
#include "app/SimulationScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/platform/FileUtils.h"

namespace {

// A word of the script as an error line shows it: at most a few dozen characters of it.
std::string quoted(const std::string& text) {
  constexpr std::size_t kShown = 40;
  return "'" + (text.size() <= kShown ? text : text.substr(0, kShown) + "...") + "'";
}

bool readNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // The whole word must be a finite number, so "1.5s", "inf" and "nan" are refused. An empty text
  // needs its own test because its end is reached at once.
  return !text.empty() && *end == '\0' && std::isfinite(out);
}

}  // namespace

bool SimulationScript::parse(const std::string& text, std::string& error) {
  events_.clear();
  next_ = 0;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Without a '#', find gives npos and the whole line is kept.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string time, action, argument, extra;
    // Blank lines and lines with only a comment are skipped, but still counted, so error messages
    // give the line number in the script.
    if (!(words >> time)) continue;
    words >> action >> argument >> extra;
    auto fail = [&](const std::string& why) {
      error = "input line " + std::to_string(number) + ": " + why;
      return false;
    };
    SimulationEvent event;
    if (!readNumber(time, event.time) || event.time < 0) return fail(quoted(time) + " is not a time in seconds");
    if (action == "tap") {
      // The rest of the line names the button ("level 3") or gives a point ("512,384").
      std::string role = argument;
      // The words are joined again: "tap level 3" gives the role "level 3". A third word is an
      // error.
      if (!extra.empty()) role += " " + extra;
      std::string more;
      if (words >> more) return fail("unexpected " + quoted(more));
      if (role.empty()) return fail("tap wants a button role or a point X,Y");
      // A comma decides between point and role: "512,384" gives x 512 and y 384, while "level 3"
      // stays a role.
      const auto comma = role.find(',');
      if (comma != std::string::npos) {
        if (!readNumber(role.substr(0, comma), event.x) || !readNumber(role.substr(comma + 1), event.y))
          return fail("tap wants a point as X,Y in points, not " + quoted(role));
        event.kind = SimulationEvent::Kind::TapPoint;
      } else {
        event.kind = SimulationEvent::Kind::Tap;
        event.role = role;
      }
      events_.push_back(event);
      continue;
    }
    if (!extra.empty()) return fail("unexpected " + quoted(extra));
    if (action == "press" || action == "release") {
      if (argument != "gas" && argument != "brake" && argument != "left" && argument != "right")
        return fail("pads are gas, brake, left and right, not " + quoted(argument));
      event.kind = action == "press" ? SimulationEvent::Kind::Press : SimulationEvent::Kind::Release;
      event.pad = argument;
    } else if (action == "tilt") {
      if (!readNumber(argument, event.value)) return fail("tilt wants a number, not " + quoted(argument));
      event.kind = SimulationEvent::Kind::Tilt;
    } else if (action == "pause" || action == "resume" || action == "background" || action == "foreground") {
      if (!argument.empty()) return fail(action + " takes no argument");
      event.kind = action == "pause"        ? SimulationEvent::Kind::Pause
                   : action == "resume"     ? SimulationEvent::Kind::Resume
                   : action == "background" ? SimulationEvent::Kind::Background
                                            : SimulationEvent::Kind::Foreground;
    } else {
      return fail("unknown action " + quoted(action) +
                  " (press, release, tilt, pause, resume, tap, background, foreground)");
    }
    events_.push_back(event);
  }
  // Lines may stand in any order of time. The stable sort keeps events of equal time in script
  // order, so a press and a release at 2.0 happen as written.
  std::stable_sort(events_.begin(), events_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  return true;
}

bool SimulationScript::load(const std::string& path, std::string& error) {
  std::string text, why;
  if (!engine::FileUtils::readWholeFile(path, text, kMaxBytes, why)) {
    // An empty reason from the reader means the system's error text is used instead.
    error = "cannot read the input file " + path +
            (why.empty() ? ": " + std::string(std::strerror(errno)) : " (" + why + ")");
    return false;
  }
  return parse(text, error);
}

// Returns each event once, in order of time. The small tolerance lets an event at 0.3 fire when
// summed frame times come out a hair below 0.3.
std::vector<SimulationEvent> SimulationScript::takeDue(double time) {
  std::vector<SimulationEvent> due;
  while (next_ < events_.size() && events_[next_].time <= time + 1e-9) due.push_back(events_[next_++]);
  return due;
}
