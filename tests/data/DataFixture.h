#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

namespace kestro::test {

// Fresh writable and resource folders for each test, log lines captured, the pool drained after.
class DataFixture : public ::testing::Test {
protected:
  void SetUp() override {
    auto& files = engine::FileUtils::getInstance();
    previousSearchPaths_ = files.getSearchPaths();
    previousWritable_ = files.getWritablePath();
    files.setWritablePath(writable.str());
    files.setSearchPaths({resources.str()});
    previousLog_ = engine::setLogHandler([this](engine::LogLevel, const std::string& line) { logged.push_back(line); });
  }
  void TearDown() override {
    engine::AutoreleasePool::getInstance().clear();
    engine::setLogHandler(previousLog_);
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths(previousSearchPaths_);
    files.setWritablePath(previousWritable_);
  }
  bool loggedContaining(const std::string& text) const {
    for (const auto& line : logged)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // The game's data folder inside the writable folder.
  std::string dataFile(const std::string& name) const { return "TrundlewindPlayerData/" + name; }

  TempDir writable;
  TempDir resources;
  std::vector<std::string> logged;

private:
  std::vector<std::string> previousSearchPaths_;
  std::string previousWritable_;
  engine::LogHandler previousLog_;
};

// Debian's Python 3, found at configure time; empty when the machine has none.
inline bool pythonAvailable() { return std::string(KESTRO_PYTHON3).size() > 0; }

// Writes the script into the folder and runs it with the file arguments; the exit status.
inline int runPython(const TempDir& folder, const std::string& script, const std::vector<std::string>& args) {
  const auto path = folder.write("check.py", script);
  std::string command = std::string(KESTRO_PYTHON3) + " " + path.string();
  for (const auto& arg : args) command += " \"" + arg + "\"";
  return std::system(command.c_str());
}

}  // namespace kestro::test
