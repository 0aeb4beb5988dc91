/*
 * Decides who answers the native side's calls to the Java activity: an installed bridge or, by
 * default, one that forwards to the JNI functions of helper::gameServices. The choice is a single
 * pointer shared by the whole program, read anew by each getActive call.
 */
#include "player/KestroGameActivityBridge.h"

#include "player/KestroGooglePlayServices.h"

#if KESTRO_HAVE_JNI
#include "engine/jni/JniHelper.h"
#endif

namespace {

class JniGameActivityBridge final : public KestroGameActivityBridge {
public:
  void callStaticVoidMethod(const char* name) override { helper::gameServices::callStaticVoidMethod(name); }
  bool callStaticBoolMethod(const char* name) override { return helper::gameServices::callStaticBoolMethod(name); }
  std::string callStaticStringMethod(const char* name) override {
    return helper::gameServices::callStaticStringMethod(name);
  }
  void callStaticVoidMethodWithString(const char* name, const std::string& text) override {
    helper::gameServices::callStaticVoidMethodWithString(name, text);
  }
  void callStaticVoidMethodWithStringAndLong(const char* name, const std::string& text, long long value) override {
    helper::gameServices::callStaticVoidMethodWithStringAndLong(name, text, value);
  }
  void callStaticVoidMethodWithStringString(const char* name, const std::string& first,
                                            const std::string& second) override {
    helper::gameServices::callStaticVoidMethodWithStringString(name, first, second);
  }
};

JniGameActivityBridge jniBridge;
// Not owned: whoever installs a bridge keeps it alive until another setActive call replaces it.
KestroGameActivityBridge* installed = nullptr;

}  // namespace

KestroGameActivityBridge& KestroGameActivityBridge::getActive() { return installed ? *installed : jniBridge; }

bool KestroGameActivityBridge::isAvailable() {
#if KESTRO_HAVE_JNI
  if (engine::JniHelper::getJavaVM()) return true;
#endif
  // Reached only without a Java VM; with one, the answer is true whatever is installed.
  return installed != nullptr;
}

// Handing the returned pointer back later restores the former state, so installs can be nested.
KestroGameActivityBridge* KestroGameActivityBridge::setActive(KestroGameActivityBridge* bridge) {
  KestroGameActivityBridge* previous = installed;
  installed = bridge;
  return previous;
}
