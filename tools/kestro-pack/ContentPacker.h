#pragma once

#include <functional>
#include <string>

namespace engine {
class Dictionary;
}

// Turns a content folder into the game configuration:
//   levels/<world>.txt    -> "level" / <world>          (the script text)
//   groups/<name>.txt     -> "grp" / <name>             (the group text)
//   ground/<name>.txt     -> "groundObjects" / <name>   (PropertyText)
//   vehicles/<n>.txt      -> "vehicles" / <n>           (PropertyText, n a vehicle number)
// and the games-service identifiers services/ach.txt ("key,identifier" lines) into the
// enciphered file "ach".
class ContentPacker final {
public:
  using Progress = std::function<void(const std::string&)>;

  explicit ContentPacker(Progress progress = {}) : progress_(std::move(progress)) {}

  // The autoreleased configuration, or null with error naming the file and line at fault.
  engine::Dictionary* pack(const std::string& contentFolder, std::string& error) const;
  // Writes "kestroUnencrypted.plist" and "kestro.aaa" into the folder and reads the enciphered one
  // back to check it; false with error on any failure.
  bool write(const engine::Dictionary* configuration, const std::string& outputFolder, std::string& error) const;

  // Checks services/ach.txt (comments after '#' and blank lines dropped; every other line one
  // "key,identifier" with both parts non-empty and each key once) and writes it enciphered as "ach".
  // Content without the file writes nothing; a mistake fails with the file and line.
  bool writeIdentifiers(const std::string& contentFolder, const std::string& outputFolder, std::string& error) const;

  static constexpr const char* kIdentifierSource = "services/ach.txt";
  static constexpr const char* kIdentifierFileName = "ach";

private:
  void report(const std::string& line) const {
    if (progress_) progress_(line);
  }
  Progress progress_;
};
