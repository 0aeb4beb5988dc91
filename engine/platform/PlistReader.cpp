/*
 * Parses XML property lists into a tree of Dictionary, Array and String objects, and reads typed
 * values back out of a dictionary. Both data entry points parse through rootValue, check the root
 * element's name, then build the tree by mutual recursion between readDictionary and readValue.
 * The source name travels down with the depth only to label log lines. Scalars stay text in the
 * tree; numberFor and boolFor interpret them at the time of the read.
 */
#include "engine/platform/PlistReader.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Bounds the recursion. The root is depth 0, so a value at depth 256 is still read and one at 257
// is dropped.
constexpr int kMaxDepth = 256;

Ref* readValue(const tinyxml2::XMLElement* element, int depth, const std::string& source);

// Every text of the element, in order: a comment or a CDATA section does not cut a value short.
std::string textOf(const tinyxml2::XMLElement* element) {
  std::string text;
  // ToText() is null for comments and child elements, so "ab", a comment and "cd" join to "abcd";
  // an element without text gives an empty string.
  for (const auto* node = element->FirstChild(); node; node = node->NextSibling())
    if (const auto* part = node->ToText()) text += part->Value();
  return text;
}

Dictionary* readDictionary(const tinyxml2::XMLElement* element, int depth, const std::string& source) {
  auto* dict = Dictionary::create();
  for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
    // An element standing where a key is expected is skipped alone, and the search for the next
    // key goes on.
    if (std::strcmp(child->Name(), "key") != 0) continue;
    const auto* valueElement = child->NextSiblingElement();
    // A last key with nothing after it is dropped.
    if (!valueElement) break;
    if (Ref* value = readValue(valueElement, depth + 1, source)) dict->setObject(value, textOf(child));
    // Step onto the value, so that the loop's own advance lands behind the pair.
    child = valueElement;
  }
  return dict;
}

// Null comes back only past the depth limit; callers then leave the entry out, so a dictionary
// lacks that key and an array closes up.
Ref* readValue(const tinyxml2::XMLElement* element, int depth, const std::string& source) {
  if (depth > kMaxDepth) {
    logError("%s: property list nested deeper than %d levels; ignoring the rest", source.c_str(), kMaxDepth);
    return nullptr;
  }
  const char* name = element->Name();
  if (std::strcmp(name, "dict") == 0) return readDictionary(element, depth, source);
  if (std::strcmp(name, "array") == 0) {
    auto* array = Array::create();
    for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
      if (Ref* value = readValue(child, depth + 1, source)) array->addObject(value);
    return array;
  }
  if (std::strcmp(name, "true") == 0) return String::create("1");
  if (std::strcmp(name, "false") == 0) return String::create("0");
  // Any other element name ends here, numbers included: a real of 12.5 is kept as the text "12.5".
  return String::create(textOf(element));
}

// The returned element belongs to doc, so the caller owns the document and must keep it alive
// while reading.
const tinyxml2::XMLElement* rootValue(tinyxml2::XMLDocument& doc, const std::string& xml, const std::string& source) {
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    logError("%s: not a readable property list (%s)", source.c_str(), doc.ErrorStr());
    return nullptr;
  }
  const auto* root = doc.FirstChildElement("plist");
  // Without a plist wrapper, the document's first element is itself taken as the value.
  const auto* value = root ? root->FirstChildElement() : doc.FirstChildElement();
  if (!value) logError("%s: property list holds no value", source.c_str());
  return value;
}

}  // namespace

Dictionary* PlistReader::dictionaryWithContentsOfFile(const std::string& filename) {
  const std::string path = FileUtils::getInstance().fullPathForFilename(filename);
  std::string xml;
  // An empty file is reported the same way as a missing one.
  if (path.empty() || !FileUtils::readWholeFile(path, xml) || xml.empty()) {
    logError("%s: property list not found", filename.c_str());
    return nullptr;
  }
  return dictionaryWithContentsOfData(xml, filename);
}

Dictionary* PlistReader::dictionaryWithContentsOfData(const std::string& xml, const std::string& sourceName) {
  tinyxml2::XMLDocument doc;
  const auto* value = rootValue(doc, xml, sourceName);
  if (!value) return nullptr;
  if (std::strcmp(value->Name(), "dict") != 0) {
    logError("%s: property list root is <%s>, not <dict>", sourceName.c_str(), value->Name());
    return nullptr;
  }
  return readDictionary(value, 0, sourceName);
}

Array* PlistReader::arrayWithContentsOfData(const std::string& xml, const std::string& sourceName) {
  tinyxml2::XMLDocument doc;
  const auto* value = rootValue(doc, xml, sourceName);
  if (!value) return nullptr;
  if (std::strcmp(value->Name(), "array") != 0) {
    logError("%s: property list root is <%s>, not <array>", sourceName.c_str(), value->Name());
    return nullptr;
  }
  // The cast holds because the name was checked above and depth 0 is within the limit, so
  // readValue returns the Array it created.
  return static_cast<Array*>(readValue(value, 0, sourceName));
}

std::string PlistReader::stringFor(const Dictionary* dict, const std::string& key, const std::string& fallback) {
  const String* s = dict ? dict->valueForKey(key) : nullptr;
  return s ? s->getString() : fallback;
}

double PlistReader::numberFor(const Dictionary* dict, const std::string& key, double fallback) {
  const String* s = dict ? dict->valueForKey(key) : nullptr;
  if (!s) return fallback;
  char* end = nullptr;
  // strtod reads the longest numeric prefix: "12px" gives 12, while "abc" or an empty text
  // consumes nothing and gives the fallback.
  const double value = std::strtod(s->getCString(), &end);
  return end == s->getCString() ? fallback : value;
}

bool PlistReader::boolFor(const Dictionary* dict, const std::string& key, bool fallback) {
  const String* s = dict ? dict->valueForKey(key) : nullptr;
  if (!s) return fallback;
  const std::string& t = s->getString();
  // The match is exact, and a key that is present never gives the fallback: "yes" reads as false.
  return t == "1" || t == "true" || t == "YES";
}

}  // namespace engine
