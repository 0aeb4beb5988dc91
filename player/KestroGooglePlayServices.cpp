/*
 * Two layers share this code: free functions that make one JNI call each, and the service class
 * that talks to the active bridge. With the default bridge a request goes from the class through
 * the bridge into the free functions; an installed bridge takes their place. The free functions
 * check for a VM first, so on the desktop a request ends in a neutral answer.
 */
#include "player/KestroGooglePlayServices.h"

#include "engine/base/Log.h"
#include "player/KestroGameActivityBridge.h"

#if KESTRO_HAVE_JNI
#include "engine/jni/JniHelper.h"
#endif

namespace {

// The desktop has no Java VM: say so once, then stay quiet.
bool haveJavaVM() {
#if KESTRO_HAVE_JNI
  // Asked on every call and not remembered, so a call made before the VM is known does not switch
  // off later ones.
  if (engine::JniHelper::getJavaVM()) return true;
#endif
  static bool reported = false;
  if (!reported) {
    reported = true;
    engine::logInfo("games services: no Java VM, so the player stays signed out and nothing is sent");
  }
  return false;
}

}  // namespace

namespace helper::gameServices {

#if KESTRO_HAVE_JNI
using engine::JniHelper;

void callStaticVoidMethod(const char* name) {
  if (haveJavaVM()) JniHelper::callStaticVoidMethod(kGameActivityClassPath, name, "()V");
}

bool callStaticBoolMethod(const char* name) {
  // The VM test comes first so the helper is not reached without one; value_or turns a call that
  // gave no result into false.
  return haveJavaVM() && JniHelper::callStaticBooleanMethod(kGameActivityClassPath, name, "()Z").value_or(false);
}

std::string callStaticStringMethod(const char* name) {
  if (!haveJavaVM()) return {};
  return JniHelper::callStaticStringMethod(kGameActivityClassPath, name, "()Ljava/lang/String;").value_or("");
}

void callStaticVoidMethodWithString(const char* name, const std::string& text) {
  if (haveJavaVM()) JniHelper::callStaticVoidMethod(kGameActivityClassPath, name, "(Ljava/lang/String;)V", text);
}

// Signature and arguments must agree: J is Java's 64-bit long, hence long long, since a plain long
// has only 32 bits on some devices.
void callStaticVoidMethodWithStringAndLong(const char* name, const std::string& text, long long value) {
  if (haveJavaVM())
    JniHelper::callStaticVoidMethod(kGameActivityClassPath, name, "(Ljava/lang/String;J)V", text, value);
}

void callStaticVoidMethodWithStringString(const char* name, const std::string& first, const std::string& second) {
  if (haveJavaVM())
    JniHelper::callStaticVoidMethod(kGameActivityClassPath, name, "(Ljava/lang/String;Ljava/lang/String;)V", first,
                                    second);
}
#else
// Built without jni.h: there is never a VM to call.
void callStaticVoidMethod(const char*) { haveJavaVM(); }
// Without JNI haveJavaVM can only return false; it is called for its one-time log message as well.
bool callStaticBoolMethod(const char*) { return haveJavaVM(); }
std::string callStaticStringMethod(const char*) {
  haveJavaVM();
  return {};
}
void callStaticVoidMethodWithString(const char*, const std::string&) { haveJavaVM(); }
void callStaticVoidMethodWithStringAndLong(const char*, const std::string&, long long) { haveJavaVM(); }
void callStaticVoidMethodWithStringString(const char*, const std::string&, const std::string&) { haveJavaVM(); }
#endif

}  // namespace helper::gameServices

namespace {
// Fetched on each use, so a newly installed bridge takes effect with the next call.
KestroGameActivityBridge& activity() { return KestroGameActivityBridge::getActive(); }
}  // namespace

// Java methods are found by their text at run time, so a renamed one must be changed here too; the
// compiler will not notice a mismatch.
void KestroGooglePlayServices::signIn() { activity().callStaticVoidMethod("signInUser"); }

bool KestroGooglePlayServices::isSignedIn() { return activity().callStaticBoolMethod("isUserSignedIn"); }

void KestroGooglePlayServices::showAchievements() {
  if (isSignedIn()) {
    activity().callStaticVoidMethod("showAchievements");
  } else {
    // The request itself is not kept here for after the sign-in.
    signIn();
  }
}

void KestroGooglePlayServices::showLeaderboards() {
  if (isSignedIn()) {
    activity().callStaticVoidMethod("showLeaderboards");
  } else {
    signIn();
  }
}

void KestroGooglePlayServices::postAchievement(const std::string& identifier, const std::string& text) {
  if (isSignedIn()) activity().callStaticVoidMethodWithStringString("postAchievement", identifier, text);
}

void KestroGooglePlayServices::postScore(const std::string& identifier, long long value) {
  if (isSignedIn()) activity().callStaticVoidMethodWithStringAndLong("postScore", identifier, value);
}

std::string KestroGooglePlayServices::getPlayerName() { return activity().callStaticStringMethod("getPlayerName"); }

extern "C" void openURLJNI(const char* url) {
  // Checked before the call below, because building a std::string from a null pointer is
  // undefined.
  if (!url) {
    engine::logWarning("openURLJNI: no address given; nothing is opened");
    return;
  }
  activity().callStaticVoidMethodWithString("openURL", url);
}
