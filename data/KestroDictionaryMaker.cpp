/*
 * Turns property-list XML into a tree of engine objects and prints a dictionary back as such XML.
 * A read starts from cleared state; the parser then calls startElement, textHandler and endElement
 * on this object, which track the open containers on stacks and hang new values on the innermost
 * one. If the parse succeeds, the first container of the wanted kind is handed out autoreleased,
 * and the state is cleared again so that the maker keeps no references. Writing shares none of
 * that state: it walks the dictionary recursively into a tinyxml2 document and prints that.
 */
#include "data/KestroDictionaryMaker.h"

#include <cstring>

#include <tinyxml2.h>

#include "data/KestroSAXParser.h"
#include "engine/base/Array.h"
#include "engine/base/Boxed.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

namespace {

// Deeper trees could not be read back (tinyxml2 refuses them) and cycles would never end.
constexpr int kMaxWriteDepth = 90;

// Declared ahead because it and writeDictionary call each other for nested dictionaries.
void writeValue(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const engine::Ref* value, int depth);

void writeDictionary(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                     const engine::Dictionary* dictionary, int depth) {
  auto* element = parent->InsertNewChildElement("dict");
  for (const auto& [key, value] : *dictionary) {
    // The key must precede its value: on reading, a value is stored under the last key met.
    element->InsertNewChildElement("key")->SetText(key.c_str());
    writeValue(document, element, value.get(), depth + 1);
  }
}

void writeValue(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const engine::Ref* value, int depth) {
  if (!value) return;
  // The root dictionary is level 1 and its values level 2, so a container at level 90 is still
  // opened, while whatever it holds, at level 91, is left out with a log line.
  if (depth > kMaxWriteDepth) {
    engine::logError("KestroDictionaryMaker: containers nested deeper than %d levels are not written", kMaxWriteDepth);
    return;
  }
  if (const auto* text = dynamic_cast<const engine::String*>(value)) {
    parent->InsertNewChildElement("string")->SetText(text->getCString());
  } else if (const auto* dictionary = dynamic_cast<const engine::Dictionary*>(value)) {
    writeDictionary(document, parent, dictionary, depth);
  } else if (const auto* array = dynamic_cast<const engine::Array*>(value)) {
    auto* element = parent->InsertNewChildElement("array");
    for (const auto& item : *array) writeValue(document, element, item.get(), depth + 1);
  } else if (const auto* integer = dynamic_cast<const engine::Integer*>(value)) {
    parent->InsertNewChildElement("integer")->SetText(integer->getValue());
  } else if (const auto* real = dynamic_cast<const engine::Double*>(value)) {
    parent->InsertNewChildElement("real")->SetText(real->getValue());
  } else if (const auto* realFloat = dynamic_cast<const engine::Float*>(value)) {
    parent->InsertNewChildElement("real")->SetText(realFloat->getValue());
  } else if (const auto* flag = dynamic_cast<const engine::Bool*>(value)) {
    // The element name alone carries the value; endElement reads it back as the string "1" or "0".
    parent->InsertNewChildElement(flag->getValue() ? "true" : "false");
  }
}

}  // namespace

// Runs before a parse, so nothing leaks in from an earlier read, and again after it, to let go of
// the tree. The kind decides which root startElement captures.
void KestroDictionaryMaker::reset(KestroSAXResult kind) {
  resultKind_ = kind;
  rootArray_.reset();
  rootDictionary_.reset();
  currentDictionary_.reset();
  dictionaryStack_.clear();
  currentKey_.clear();
  currentValue_.clear();
  state_ = SAX_NONE;
  currentArray_.reset();
  arrayStack_.clear();
  stateStack_.clear();
}

// The local pointer keeps the root alive while reset drops the maker's own references. A failed
// parse gives null even if part of a tree was built.
engine::Dictionary* KestroDictionaryMaker::takeRootDictionary(bool parsed) {
  engine::RefPtr<engine::Dictionary> root = parsed ? rootDictionary_ : nullptr;
  reset(resultKind_);
  if (!root) return nullptr;
  // This extra reference is the one the autorelease pool later gives up; without it the object
  // could die with the local pointer on return.
  root->retain();
  root->autorelease();
  return root.get();
}

engine::Dictionary* KestroDictionaryMaker::dictionaryWithContentsOfFile(const std::string& path) {
  reset(KestroSAXResult::Dictionary);
  KestroSAXParser parser;
  parser.init("UTF-8");
  parser.setDelegator(this);
  return takeRootDictionary(parser.parse(path));
}

engine::Dictionary* KestroDictionaryMaker::dictionaryWithContentsOfEncryptedFile(const std::string& name,
                                                                                 bool resourceOnly) {
  reset(KestroSAXResult::Dictionary);
  KestroSAXParser parser;
  parser.init("UTF-8");
  parser.setDelegator(this);
  return takeRootDictionary(parser.parseEncrypted(name, resourceOnly));
}

engine::Dictionary* KestroDictionaryMaker::dictionaryWithContentsOfData(const std::string& xml,
                                                                        const std::string& sourceName) {
  reset(KestroSAXResult::Dictionary);
  KestroSAXParser parser;
  parser.init("UTF-8");
  parser.setDelegator(this);
  return takeRootDictionary(parser.parse(xml.data(), xml.size(), sourceName));
}

engine::Array* KestroDictionaryMaker::arrayWithContentsOfFile(const std::string& path) {
  reset(KestroSAXResult::Array);
  KestroSAXParser parser;
  parser.init("UTF-8");
  parser.setDelegator(this);
  // Same handover as in takeRootDictionary, but for the first array that was opened.
  engine::RefPtr<engine::Array> root = parser.parse(path) ? rootArray_ : nullptr;
  reset(KestroSAXResult::Array);
  if (!root) return nullptr;
  root->retain();
  root->autorelease();
  return root.get();
}

// A container is attached to its parent when it opens, not when it closes, because the keys inside
// it will overwrite currentKey_. It is pushed only after that, so the stacks still describe the
// parent while it is being attached.
void KestroDictionaryMaker::startElement(void*, const char* name, const char**) {
  if (std::strcmp(name, "dict") == 0) {
    auto* dictionary = engine::Dictionary::create();
    currentDictionary_ = dictionary;
    // The first dictionary opened becomes the root at whatever level it stands, even inside an
    // array.
    if (resultKind_ == KestroSAXResult::Dictionary && !rootDictionary_) rootDictionary_ = dictionary;
    state_ = SAX_DICT;
    if (!stateStack_.empty()) {
      if (stateStack_.back() == SAX_ARRAY) {
        if (currentArray_) currentArray_->addObject(dictionary);
      } else if (!dictionaryStack_.empty()) {
        // currentDictionary_ already points at the new dictionary, so the parent has to come from
        // the stack.
        dictionaryStack_.back()->setObject(dictionary, currentKey_);
      }
    }
    stateStack_.push_back(SAX_DICT);
    dictionaryStack_.emplace_back(dictionary);
  } else if (std::strcmp(name, "key") == 0) {
    // An empty key element brings no text; without this it would reuse the previous key.
    currentKey_.clear();
    state_ = SAX_KEY;
  } else if (std::strcmp(name, "integer") == 0) {
    state_ = SAX_INT;
  } else if (std::strcmp(name, "real") == 0) {
    state_ = SAX_REAL;
  } else if (std::strcmp(name, "string") == 0) {
    state_ = SAX_STRING;
  } else if (std::strcmp(name, "array") == 0) {
    auto* array = engine::Array::create();
    currentArray_ = array;
    if (resultKind_ == KestroSAXResult::Array && !rootArray_) rootArray_ = array;
    state_ = SAX_ARRAY;
    if (!stateStack_.empty()) {
      if (stateStack_.back() == SAX_DICT) {
        if (currentDictionary_) currentDictionary_->setObject(array, currentKey_);
      } else if (arrayStack_.size() > 0) {
        // Here too the stack top is the parent, as currentArray_ was just replaced.
        arrayStack_.back()->addObject(array);
      }
    }
    stateStack_.push_back(SAX_ARRAY);
    arrayStack_.emplace_back(array);
  } else {
    // Text inside other elements is ignored; true and false need none and are handled in
    // endElement.
    state_ = SAX_NONE;
  }
}

// Hangs a finished scalar on the innermost open container. With nothing open the kind defaults to
// a dictionary, and the empty dictionary stack then drops the value; currentDictionary_ alone
// would not tell, since it stays set after the outermost dictionary closes.
void KestroDictionaryMaker::placeValue(engine::Ref* value) {
  const KestroSAXState enclosing = stateStack_.empty() ? SAX_DICT : stateStack_.back();
  if (enclosing == SAX_ARRAY) {
    if (currentArray_) currentArray_->addObject(value);
  } else if (currentDictionary_ && !dictionaryStack_.empty()) {
    currentDictionary_->setObject(value, currentKey_);
  }
}

void KestroDictionaryMaker::endElement(void*, const char* name) {
  if (std::strcmp(name, "dict") == 0) {
    if (!stateStack_.empty()) stateStack_.pop_back();
    if (!dictionaryStack_.empty()) dictionaryStack_.pop_back();
    // Makes the parent current again, so that keys after a nested dictionary land in the outer
    // one.
    if (!dictionaryStack_.empty()) currentDictionary_ = dictionaryStack_.back();
  } else if (std::strcmp(name, "array") == 0) {
    if (!stateStack_.empty()) stateStack_.pop_back();
    if (!arrayStack_.empty()) arrayStack_.pop_back();
    if (!arrayStack_.empty()) currentArray_ = arrayStack_.back();
  } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
    placeValue(engine::String::create(name[0] == 't' ? "1" : "0"));
  } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0) {
    // The text was cleared after the previous value, so an empty element yields an empty string
    // object rather than the last value again.
    placeValue(engine::String::create(currentValue_));
    currentValue_.clear();
  }
  // Keeps whitespace between elements from being taken for a key or value.
  state_ = SAX_NONE;
}

void KestroDictionaryMaker::textHandler(void*, const char* text, int length) {
  if (length <= 0) return;
  switch (state_) {
    case SAX_KEY:
      currentKey_.assign(text, static_cast<std::size_t>(length));
      break;
    case SAX_INT:
    case SAX_REAL:
    case SAX_STRING:
      // Appending joins a value that arrives in several calls: "12" and then "34" give "1234".
      currentValue_.append(text, static_cast<std::size_t>(length));
      break;
    default:
      break;
  }
}

std::string KestroDictionaryMaker::createPlistString(const engine::Dictionary* dictionary) {
  // With entity processing on, characters such as the ampersand are escaped when printed.
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
  // Printed as a proper <!DOCTYPE ...> line; the reader skips it either way.
  document.InsertEndChild(document.NewUnknown(
      "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""));
  auto* plist = document.NewElement("plist");
  plist->SetAttribute("version", "1.0");
  document.InsertEndChild(plist);
  if (dictionary) {
    writeDictionary(document, plist, dictionary, 1);
  } else {
    plist->InsertNewChildElement("dict");
  }
  tinyxml2::XMLPrinter printer;
  document.Print(&printer);
  // CStrSize counts the terminating null: for 300 characters it reports 301, and 300 are copied.
  return std::string(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
}
