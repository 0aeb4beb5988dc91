#include "data/PlistWriter.h"

#include <string>

#include <tinyxml2.h>

#include "engine/base/Array.h"
#include "engine/base/Boxed.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

namespace {

// Deeper trees could not be read back (tinyxml2 refuses them) and cycles would never end.
constexpr int kMaxWriteDepth = 90;

// The text as XML character data that every reader gives back unchanged, or false when XML 1.0
// cannot hold it at all (control characters, bytes that are not UTF-8). A carriage return would
// be read back as a line feed and a text of only blanks as nothing, so those go as references.
bool escapeText(const std::string& text, std::string& out) {
  out.clear();
  bool onlyBlanks = !text.empty();
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') onlyBlanks = false;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      if (onlyBlanks || c == '\r') {
        out += "&#" + std::to_string(c) + ";";
      } else if (c == '&') {
        out += "&amp;";
      } else if (c == '<') {
        out += "&lt;";
      } else if (c == '>') {
        out += "&gt;";
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // One well-formed UTF-8 sequence of a character XML allows.
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4 || i + length > n) return false;
    unsigned code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
        code == 0xFFFF)
      return false;
    out.append(text, i, length);
    i += length;
  }
  return true;
}

bool writeValue(tinyxml2::XMLElement* parent, const engine::Ref* value, int depth, const std::string& where);

// Checks before writing, so that a value that cannot be written leaves out its key as well.
bool writable(const engine::Ref* value, int depth, std::string& why) {
  if (!value) {
    why = "no value";
    return false;
  }
  if (depth > kMaxWriteDepth) {
    why = "containers nested deeper than " + std::to_string(kMaxWriteDepth) + " levels";
    return false;
  }
  if (const auto* text = dynamic_cast<const engine::String*>(value)) {
    std::string escaped;
    if (!escapeText(text->getString(), escaped)) {
      why = "a text with control characters or bytes that are not UTF-8";
      return false;
    }
    return true;
  }
  if (dynamic_cast<const engine::Dictionary*>(value) || dynamic_cast<const engine::Array*>(value) ||
      dynamic_cast<const engine::Integer*>(value) || dynamic_cast<const engine::Double*>(value) ||
      dynamic_cast<const engine::Float*>(value) || dynamic_cast<const engine::Bool*>(value))
    return true;
  why = "a value of a kind a property list cannot hold";
  return false;
}

void textElement(tinyxml2::XMLElement* parent, const char* name, const std::string& escaped) {
  // The document prints text as it stands (no entity processing): it is escaped here.
  parent->InsertNewChildElement(name)->SetText(escaped.c_str());
}

void writeDictionary(tinyxml2::XMLElement* parent, const engine::Dictionary* dictionary, int depth,
                     const std::string& where) {
  auto* element = parent->InsertNewChildElement("dict");
  for (const auto& [key, value] : *dictionary) {
    const std::string path = where + "/" + key;
    std::string escapedKey, why;
    if (!escapeText(key, escapedKey)) {
      engine::logError("PlistWriter: key at %s has control characters or bytes that are not UTF-8; entry left out",
                       where.empty() ? "/" : where.c_str());
      continue;
    }
    if (!writable(value.get(), depth + 1, why)) {
      engine::logError("PlistWriter: %s is %s; entry left out", path.c_str(), why.c_str());
      continue;
    }
    textElement(element, "key", escapedKey);
    writeValue(element, value.get(), depth + 1, path);
  }
}

bool writeValue(tinyxml2::XMLElement* parent, const engine::Ref* value, int depth, const std::string& where) {
  std::string why;
  if (!writable(value, depth, why)) {
    engine::logError("PlistWriter: %s is %s; left out", where.c_str(), why.c_str());
    return false;
  }
  if (const auto* text = dynamic_cast<const engine::String*>(value)) {
    std::string escaped;
    escapeText(text->getString(), escaped);
    textElement(parent, "string", escaped);
  } else if (const auto* dictionary = dynamic_cast<const engine::Dictionary*>(value)) {
    writeDictionary(parent, dictionary, depth, where);
  } else if (const auto* array = dynamic_cast<const engine::Array*>(value)) {
    auto* element = parent->InsertNewChildElement("array");
    std::size_t index = 0;
    for (const auto& item : *array)
      writeValue(element, item.get(), depth + 1, where + "[" + std::to_string(index++) + "]");
  } else if (const auto* integer = dynamic_cast<const engine::Integer*>(value)) {
    parent->InsertNewChildElement("integer")->SetText(integer->getValue());
  } else if (const auto* real = dynamic_cast<const engine::Double*>(value)) {
    parent->InsertNewChildElement("real")->SetText(real->getValue());
  } else if (const auto* realFloat = dynamic_cast<const engine::Float*>(value)) {
    parent->InsertNewChildElement("real")->SetText(realFloat->getValue());
  } else if (const auto* flag = dynamic_cast<const engine::Bool*>(value)) {
    parent->InsertNewChildElement(flag->getValue() ? "true" : "false");
  }
  return true;
}

}  // namespace

std::string PlistWriter::createPlistString(const engine::Dictionary* dictionary) {
  // Entities off: texts are escaped by escapeText, which knows what XML readers normalise.
  tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
  document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
  // Printed as a proper <!DOCTYPE ...> line; the reader skips it either way.
  document.InsertEndChild(document.NewUnknown(
      "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""));
  auto* plist = document.NewElement("plist");
  plist->SetAttribute("version", "1.0");
  document.InsertEndChild(plist);
  if (dictionary) {
    writeDictionary(plist, dictionary, 1, "");
  } else {
    plist->InsertNewChildElement("dict");
  }
  tinyxml2::XMLPrinter printer;
  document.Print(&printer);
  return std::string(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
}
