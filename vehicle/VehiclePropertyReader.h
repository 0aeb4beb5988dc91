#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

// Reads numbers out of one truck's entry in the "vehicles" section. Every key is required: the
// first one that is missing or not a finite number is remembered (as a path) and reads as 0.
class VehiclePropertyReader final {
public:
  explicit VehiclePropertyReader(const engine::Dictionary* entry) : entry_(entry) {}

  // The entry for a truck number, or null.
  static engine::Dictionary* entryFor(engine::Dictionary* config, int vehicleNumber) {
    auto* vehicles = config ? config->objectForKeyAs<engine::Dictionary>("vehicles") : nullptr;
    return vehicles ? vehicles->objectForKeyAs<engine::Dictionary>(std::to_string(vehicleNumber)) : nullptr;
  }

  float number(const std::string& key) { return numberIn(entry_, key, key); }
  float number(const std::string& section, const std::string& key) {
    auto* dict = entry_ ? entry_->objectForKeyAs<engine::Dictionary>(section) : nullptr;
    if (!dict) {
      fail(section + "/" + key);
      return 0.0f;
    }
    return numberIn(dict, key, section + "/" + key);
  }
  engine::Array* array(const std::string& key) {
    auto* array = entry_ ? entry_->objectForKeyAs<engine::Array>(key) : nullptr;
    if (!array) fail(key);
    return array;
  }
  float numberIn(const engine::Dictionary* dict, const std::string& key, const std::string& path) {
    const engine::String* text = dict ? dict->valueForKey(key) : nullptr;
    if (!text) {
      fail(path);
      return 0.0f;
    }
    const char* begin = text->getCString();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    const auto single = static_cast<float>(value);
    if (end == begin || *end != '\0' || !std::isfinite(single)) {
      fail(path);
      return 0.0f;
    }
    return single;
  }
  // Flags a value that reads fine but cannot be used.
  void fail(const std::string& path) {
    if (problem_.empty()) problem_ = path;
  }

  bool ok() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }

private:
  const engine::Dictionary* entry_;
  std::string problem_;
};
