#pragma once

#include <string>
#include <vector>

#include "data/KestroSAXDelegator.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"

enum KestroSAXState {
  SAX_NONE = 0,
  SAX_KEY = 1,
  SAX_DICT = 2,
  SAX_INT = 3,
  SAX_REAL = 4,
  SAX_STRING = 5,
  SAX_ARRAY = 6,
};

enum class KestroSAXResult { Dictionary = 1, Array = 2 };

// Builds dictionary, array and string objects from the events of one property-list parse, and
// prints dictionaries back as property-list text. Every scalar read back is a string object.
// One maker serves one read.
class KestroDictionaryMaker final : public KestroSAXDelegator {
public:
  KestroDictionaryMaker() = default;
  KestroDictionaryMaker(const KestroDictionaryMaker&) = delete;
  KestroDictionaryMaker& operator=(const KestroDictionaryMaker&) = delete;

  // Each returns the autoreleased root, or null when the file is missing, empty or unreadable.
  engine::Dictionary* dictionaryWithContentsOfFile(const std::string& path);
  engine::Dictionary* dictionaryWithContentsOfEncryptedFile(const std::string& name, bool resourceOnly);
  engine::Array* arrayWithContentsOfFile(const std::string& path);
  engine::Dictionary* dictionaryWithContentsOfData(const std::string& xml, const std::string& sourceName = {});

  // The property-list text of the dictionary: strings, nested dictionaries and arrays, integers,
  // reals and booleans; other objects write no element.
  static std::string createPlistString(const engine::Dictionary* dictionary);

  void startElement(void* context, const char* name, const char** attributes) override;
  void endElement(void* context, const char* name) override;
  void textHandler(void* context, const char* text, int length) override;

private:
  void reset(KestroSAXResult kind);
  void placeValue(engine::Ref* value);
  engine::Dictionary* takeRootDictionary(bool parsed);

  KestroSAXResult resultKind_ = KestroSAXResult::Dictionary;
  engine::RefPtr<engine::Array> rootArray_;
  engine::RefPtr<engine::Dictionary> rootDictionary_;
  engine::RefPtr<engine::Dictionary> currentDictionary_;
  std::vector<engine::RefPtr<engine::Dictionary>> dictionaryStack_;
  std::string currentKey_;
  std::string currentValue_;
  KestroSAXState state_ = SAX_NONE;
  engine::RefPtr<engine::Array> currentArray_;
  std::vector<engine::RefPtr<engine::Array>> arrayStack_;
  std::vector<KestroSAXState> stateStack_;
};
