#pragma once

#include <cstddef>
#include <string>

#include <tinyxml2.h>

class KestroSAXDelegator;
class KestroSAXParser;

// Walks a parsed document and forwards elements and texts to the parser's delegate.
class XmlSaxHander final : public tinyxml2::XMLVisitor {
public:
  explicit XmlSaxHander(KestroSAXParser* parser) : parser_(parser) {}

  bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override;
  bool VisitExit(const tinyxml2::XMLElement& element) override;
  bool Visit(const tinyxml2::XMLText& text) override;
  // DOCTYPE and other unknown nodes: skipped, the walk goes on.
  bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
  KestroSAXParser* parser_;
};

// Parses XML text with tinyxml2 and reports it, event by event, to a delegate.
class KestroSAXParser final {
public:
  bool init(const char* encoding) { return true; }
  void setDelegator(KestroSAXDelegator* delegate) { delegate_ = delegate; }
  KestroSAXDelegator* getDelegator() const { return delegate_; }

  // A plain XML file (resource name or full path). False when it is missing, empty or malformed.
  bool parse(const std::string& path);
  bool parse(const char* data, std::size_t length, const std::string& sourceName = {});
  // A file in the stored form (zlib + cipher), read as KestroGameUtility::readDataFromFile reads it.
  bool parseEncrypted(const std::string& name, bool resourceOnly);

private:
  KestroSAXDelegator* delegate_ = nullptr;
};
