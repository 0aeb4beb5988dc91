#include "app/KestroOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool parseInt(const std::string& text, long min, long max, long& out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || value < min || value > max) return false;
  out = value;
  return true;
}

}  // namespace

int KestroOptions::framesToRun() const {
  if (frames >= 0) return frames;
  if (!screenshot.empty()) return 1;
  return headless ? 120 : 0;
}

const char* kestroUsage() {
  return "usage: kestro [options]\n"
         "  --headless           run without a window, sound or GPU and print a summary\n"
         "  --screenshot FILE    render offscreen and write the last frame as PNG\n"
         "  --frames N           frames to run (headless 120, screenshot 1, window: until closed)\n"
         "  --window WxH         window size in points (1024x768)\n"
         "  --scale F            pixels per point (1)\n"
         "  --assets DIR         a resource folder; repeat for more, searched in order\n"
         "  --data DIR           the writable data folder\n"
         "  --no-sound           do not open a sound device\n"
         "  --help               this text\n";
}

bool parseKestroOptions(const std::vector<std::string>& args, KestroOptions& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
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
      options.help = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--no-sound") {
      options.sound = false;
    } else if (arg == "--screenshot") {
      if (!value(options.screenshot)) return false;
    } else if (arg == "--frames") {
      long frames = 0;
      if (!value(text)) return false;
      if (!parseInt(text, 0, 10'000'000, frames)) {
        error = "--frames wants a whole number from 0, not '" + text + "'";
        return false;
      }
      options.frames = static_cast<int>(frames);
    } else if (arg == "--window") {
      if (!value(text)) return false;
      const auto x = text.find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !parseInt(text.substr(0, x), 1, 16384, w) ||
          !parseInt(text.substr(x + 1), 1, 16384, h)) {
        error = "--window wants WIDTHxHEIGHT in points, not '" + text + "'";
        return false;
      }
      options.window = {static_cast<float>(w), static_cast<float>(h)};
    } else if (arg == "--scale") {
      if (!value(text)) return false;
      char* end = nullptr;
      const float scale = std::strtof(text.c_str(), &end);
      if (text.empty() || *end != '\0' || !std::isfinite(scale) || scale <= 0.0f || scale > 8.0f) {
        error = "--scale wants a number above 0 and at most 8, not '" + text + "'";
        return false;
      }
      options.scale = scale;
    } else if (arg == "--assets") {
      if (!value(text)) return false;
      options.assets.push_back(text);
    } else if (arg == "--data") {
      if (!value(options.data)) return false;
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  if (options.headless && !options.screenshot.empty()) {
    error = "--screenshot draws with the GPU and cannot be combined with --headless";
    return false;
  }
  return true;
}
