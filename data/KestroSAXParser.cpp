#include "data/KestroSAXParser.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "data/KestroCrypto.h"
#include "data/KestroGameUtility.h"
#include "data/KestroSAXDelegator.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

bool XmlSaxHander::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) {
  KestroSAXDelegator* delegate = parser_->getDelegator();
  if (!delegate) return true;
  std::vector<const char*> attributes;
  for (const auto* attribute = firstAttribute; attribute; attribute = attribute->Next()) {
    attributes.push_back(attribute->Name());
    attributes.push_back(attribute->Value());
  }
  attributes.push_back(nullptr);
  delegate->startElement(parser_, element.Name(), attributes.data());
  return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLElement& element) {
  if (KestroSAXDelegator* delegate = parser_->getDelegator()) delegate->endElement(parser_, element.Name());
  return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLText& text) {
  KestroSAXDelegator* delegate = parser_->getDelegator();
  const char* value = text.Value();
  if (delegate && value) delegate->textHandler(parser_, value, static_cast<int>(std::strlen(value)));
  return true;
}

bool KestroSAXParser::parse(const std::string& path) {
  // A path with a folder in it (the writable folder's files, which may be relative to the working
  // folder) names that very file; only a bare name is looked up along the resource folders, where
  // a relative path would miss it or find a resource of the same name instead.
  std::string data;
  struct stat info {};
  const bool named = path.find('/') != std::string::npos && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  if (named) {
    if (!engine::FileUtils::readWholeFile(path, data)) return false;
  } else {
    data = engine::FileUtils::getInstance().getStringFromFile(path);
  }
  if (data.empty()) return false;
  return parse(data.data(), data.size(), path);
}

bool KestroSAXParser::parse(const char* data, std::size_t length, const std::string& sourceName) {
  if (!data || length == 0) return false;
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  if (document.Parse(data, length) != tinyxml2::XML_SUCCESS) {
    // tinyxml2 also refuses documents nested past its depth limit here.
    engine::logError("KestroSAXParser: %s is not a readable property list: %s",
                     sourceName.empty() ? "(memory)" : sourceName.c_str(), document.ErrorStr());
    return false;
  }
  XmlSaxHander handler(this);
  document.Accept(&handler);
  return true;
}

bool KestroSAXParser::parseEncrypted(const std::string& name, bool resourceOnly) {
  const std::string stored = KestroGameUtility::readDataFromFile(name, resourceOnly);
  if (stored.empty()) return false;
  const std::string plain = KestroCrypto::decrypt(stored, name);
  if (plain.empty()) return false;
  return parse(plain.data(), plain.size(), name);
}
