#pragma once

#include <string>

// The Java activity's static methods as the native side calls them, one shape per JNI signature.
// The JNI bridge is active unless a test installs another; without a Java VM (the desktop) every
// call does nothing and the queries answer false and the empty text.
class KestroGameActivityBridge {
public:
  virtual ~KestroGameActivityBridge() = default;

  virtual void callStaticVoidMethod(const char* name) = 0;
  // False unless the method exists and returns true.
  virtual bool callStaticBoolMethod(const char* name) = 0;
  // The empty text when the method is missing, fails or returns null.
  virtual std::string callStaticStringMethod(const char* name) = 0;
  virtual void callStaticVoidMethodWithString(const char* name, const std::string& text) = 0;
  virtual void callStaticVoidMethodWithStringAndLong(const char* name, const std::string& text, long long value) = 0;
  virtual void callStaticVoidMethodWithStringString(const char* name, const std::string& first,
                                                    const std::string& second) = 0;

  static KestroGameActivityBridge& getActive();
  // An activity is there to answer: one installed, or the JNI bridge with a Java VM (the desktop has
  // neither, so its games-service buttons have nothing behind them).
  static bool isAvailable();
  // Null puts the JNI bridge back. Returns the bridge that was installed before (null for the JNI one).
  static KestroGameActivityBridge* setActive(KestroGameActivityBridge* bridge);
};
