/*
 * Names a folder after the running test, empties and creates it, and deletes it in the destructor;
 * write and read move whole files as raw bytes below it. Copying is off because two owners would
 * delete the same folder.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace kestro::test {

// A fresh folder under the system temp dir, removed with everything in it.
class TempDir {
public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "kestro-";
    if (info) name += std::string(info->test_suite_name()) + "-" + info->name() + "-";
    // The counter separates folders within one process, the process id those of tests running in
    // parallel.
    static int counter = 0;
    name += std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // Parameterized test names contain '/', which would otherwise create nested folders.
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder with a trailing '/', as FileUtils wants it.
  std::string str() const { return path_.string() + "/"; }

  std::filesystem::path write(const std::string& relative, const std::string& bytes) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  // A file that cannot be opened reads as an empty string.
  std::string read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

private:
  std::filesystem::path path_;
};

}  // namespace kestro::test
