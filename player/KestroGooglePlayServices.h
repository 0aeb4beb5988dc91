#pragma once

#include <string>

// Calls of the Java activity's static methods over JNI, one per signature. A missing method (or no
// Java VM) does nothing and answers false or the empty text; Java exceptions, null strings and bad
// text are dealt with by the engine's JNI helper.
namespace helper::gameServices {

inline constexpr const char* kGameActivityClassPath = "com/kestro/tools/GameActivity";

// ()V
void callStaticVoidMethod(const char* name);
// ()Z
bool callStaticBoolMethod(const char* name);
// ()Ljava/lang/String;
std::string callStaticStringMethod(const char* name);
// (Ljava/lang/String;)V
void callStaticVoidMethodWithString(const char* name, const std::string& text);
// (Ljava/lang/String;J)V
void callStaticVoidMethodWithStringAndLong(const char* name, const std::string& text, long long value);
// (Ljava/lang/String;Ljava/lang/String;)V
void callStaticVoidMethodWithStringString(const char* name, const std::string& first, const std::string& second);

}  // namespace helper::gameServices

// Sign-in, leaderboards and achievements of the games service, through the active
// KestroGameActivityBridge. Holds no state: the sign-in state is asked for on every use, and
// every post and show asks it first.
class KestroGooglePlayServices final {
public:
  KestroGooglePlayServices() = delete;

  // Starts the sign-in; its outcome shows in later isSignedIn() answers.
  static void signIn();
  static bool isSignedIn();
  // Signed out, these start the sign-in instead.
  static void showAchievements();
  static void showLeaderboards();
  // Both send only while signed in; nothing is kept for later.
  static void postAchievement(const std::string& identifier, const std::string& text);
  static void postScore(const std::string& identifier, long long value);
  // Empty when nobody is signed in.
  static std::string getPlayerName();
};

// Opens the page in the platform's browser; nothing happens where there is none.
extern "C" void openURLJNI(const char* url);
