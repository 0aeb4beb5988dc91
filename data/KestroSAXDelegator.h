#pragma once

// Receives the element starts, texts and element ends of one XML walk.
class KestroSAXDelegator {
public:
  virtual ~KestroSAXDelegator() = default;
  // attributes: name, value pairs, ended by a null entry.
  virtual void startElement(void* context, const char* name, const char** attributes) = 0;
  virtual void endElement(void* context, const char* name) = 0;
  virtual void textHandler(void* context, const char* text, int length) = 0;
};
