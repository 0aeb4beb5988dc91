#include "app/SimulationScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool readNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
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
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string time, action, argument, extra;
    if (!(words >> time)) continue;
    words >> action >> argument >> extra;
    auto fail = [&](const std::string& why) {
      error = "input line " + std::to_string(number) + ": " + why;
      return false;
    };
    SimulationEvent event;
    if (!readNumber(time, event.time) || event.time < 0) return fail("'" + time + "' is not a time in seconds");
    if (!extra.empty()) return fail("unexpected '" + extra + "'");
    if (action == "press" || action == "release") {
      if (argument != "gas" && argument != "brake" && argument != "left" && argument != "right")
        return fail("pads are gas, brake, left and right, not '" + argument + "'");
      event.kind = action == "press" ? SimulationEvent::Kind::Press : SimulationEvent::Kind::Release;
      event.pad = argument;
    } else if (action == "tilt") {
      if (!readNumber(argument, event.value)) return fail("tilt wants a number, not '" + argument + "'");
      event.kind = SimulationEvent::Kind::Tilt;
    } else if (action == "pause" || action == "resume") {
      if (!argument.empty()) return fail(action + " takes no argument");
      event.kind = action == "pause" ? SimulationEvent::Kind::Pause : SimulationEvent::Kind::Resume;
    } else {
      return fail("unknown action '" + action + "' (press, release, tilt, pause, resume)");
    }
    events_.push_back(event);
  }
  std::stable_sort(events_.begin(), events_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  return true;
}

bool SimulationScript::load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the input file " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), error);
}

std::vector<SimulationEvent> SimulationScript::takeDue(double time) {
  std::vector<SimulationEvent> due;
  while (next_ < events_.size() && events_[next_].time <= time + 1e-9) due.push_back(events_[next_++]);
  return due;
}
