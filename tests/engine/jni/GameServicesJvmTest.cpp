// The games-service bridge against a stand-in of the Java activity on a real JVM.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "data/KestroCrypto.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/JvmEnvironment.h"
#include "player/KestroGooglePlayServices.h"
#include "player/KestroLeaderboardService.h"

using engine::JniHelper;

// The VM lives until the process ends and keeps memory (its own, and the zip reader of the
// class path) that LeakSanitizer cannot see it reach. The zlib use of this program is the
// identifier file's, whose streams the data tests check for leaks.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer reads one suppression per line of this text and matches it against the modules
  // in a leak's call stack. The libz.so entry therefore hides a leak that passes through zlib from
  // whichever side of the program it starts.
  return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}

namespace {

constexpr const char* kActivity = "com/kestro/tools/GameActivity";

// Runs during static initialisation, so the environment is registered before the tests start.
// Googletest takes ownership of the object and deletes it, so nothing here may do so.
[[maybe_unused]] testing::Environment* const kJvm =
    testing::AddGlobalTestEnvironment(new kestro::test::JvmEnvironment(KESTRO_GAME_ACTIVITY_JAR));

// The resources folder and the logged lines used below come from DataFixture.
class GameServicesJvmTest : public kestro::test::DataFixture {
protected:
  static void answer(bool signedIn, const std::string& name = {}, bool fail = false) {
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kActivity, "answer", "(ZLjava/lang/String;Z)V", signedIn, name, fail));
  }
  // Returns the recorded calls joined by semicolons and leaves the record empty for the next
  // check. A failed JNI call gives "<failed>", which cannot be mistaken for an empty record.
  static std::string takeCalls() {
    return JniHelper::callStaticStringMethod(kActivity, "takeCalls", "()Ljava/lang/String;").value_or("<failed>");
  }
  // Dereferences the environment, so it may be called only while a VM is set.
  static bool exceptionPending() { return JniHelper::getEnv()->ExceptionCheck() == JNI_TRUE; }
};

TEST_F(GameServicesJvmTest, CallsArriveWithTheirArguments) {
  // The action is a plain function pointer, so the lambdas in the table cannot capture anything.
  struct Case {
    const char* what;
    void (*act)();
    const char* signedIn;
    const char* signedOut;
  };
  // Posting asks for the sign-in state first and drops the post when nobody is signed in. The two
  // screens ask as well, but start a sign-in instead. Signing in and opening a page go straight to
  // Java.
  const std::vector<Case> cases = {
      {"score", [] { KestroGooglePlayServices::postScore("CgkI-ldb1", 123456789012LL); },
       "isUserSignedIn;postScore(CgkI-ldb1,123456789012)", "isUserSignedIn"},
      {"negative score", [] { KestroGooglePlayServices::postScore("", -5); }, "isUserSignedIn;postScore(,-5)",
       "isUserSignedIn"},
      {"achievement",
       [] {
         // The literal is split because a \x escape takes in every hex digit that follows, and the
         // c of "ck" is one.
         KestroGooglePlayServices::postAchievement(
             "CgkI-tr\xC3\xBC"
             "ck",
             "");
       },
       "isUserSignedIn;postAchievement(CgkI-tr\xC3\xBC"
       "ck,)",
       "isUserSignedIn"},
      {"achievements screen", [] { KestroGooglePlayServices::showAchievements(); }, "isUserSignedIn;showAchievements",
       "isUserSignedIn;signInUser"},
      {"leaderboards screen", [] { KestroGooglePlayServices::showLeaderboards(); }, "isUserSignedIn;showLeaderboards",
       "isUserSignedIn;signInUser"},
      {"sign-in", [] { KestroGooglePlayServices::signIn(); }, "signInUser", "signInUser"},
      {"web page", [] { openURLJNI("https://games.example/more?a=1&b=2"); },
       "openURL(https://games.example/more?a=1&b=2)", "openURL(https://games.example/more?a=1&b=2)"},
  };
  for (const bool signedIn : {true, false}) {
    for (const Case& c : cases) {
      answer(signedIn);
      c.act();
      EXPECT_EQ(takeCalls(), signedIn ? c.signedIn : c.signedOut)
          << c.what << (signedIn ? " signed in" : " signed out");
    }
  }
  // Dropping a post for a signed-out player is normal and leaves no log line.
  EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(GameServicesJvmTest, AnswersComeBackAndBadOnesReadAsNobody) {
  // The last character lies outside the basic plane. JNI's modified UTF-8 would write it as two
  // three-byte sequences, so getting the same four bytes back shows that standard UTF-8 is used.
  answer(true, "Zo\xC3\xAB \xF0\x9F\x9A\x9A");
  EXPECT_TRUE(KestroGooglePlayServices::isSignedIn());
  EXPECT_EQ(KestroGooglePlayServices::getPlayerName(), "Zo\xC3\xAB \xF0\x9F\x9A\x9A");
  EXPECT_EQ(takeCalls(), "isUserSignedIn;getPlayerName");

  answer(false);
  EXPECT_FALSE(KestroGooglePlayServices::isSignedIn());

  ASSERT_TRUE(JniHelper::callStaticVoidMethod(kActivity, "answerWithoutName", "(Z)V", true));
  EXPECT_EQ(KestroGooglePlayServices::getPlayerName(), "") << "a null name";
  ASSERT_TRUE(JniHelper::callStaticVoidMethod(kActivity, "answerWithBrokenName", "()V"));
  // The unpaired half becomes U+FFFD and the letters around it survive. The B is a literal of its
  // own because it is a hex digit too.
  EXPECT_EQ(KestroGooglePlayServices::getPlayerName(),
            "A\xEF\xBF\xBD"
            "B")
      << "invalid UTF-16";
  EXPECT_TRUE(logged.empty()) << logged.front();

  // Every method throws: signed out, no name, nothing sent, and the VM is left clean.
  answer(true, "Somebody", true);
  EXPECT_FALSE(KestroGooglePlayServices::isSignedIn());
  EXPECT_EQ(KestroGooglePlayServices::getPlayerName(), "");
  KestroGooglePlayServices::postScore("CgkI-ldb1", 1);
  KestroGooglePlayServices::showAchievements();
  EXPECT_FALSE(exceptionPending());
  // The failed sign-in question counts as signed out: postScore stops after asking, and
  // showAchievements goes on to signInUser, which throws as well. The record keeps calls that
  // ended in an exception.
  EXPECT_EQ(takeCalls(), "isUserSignedIn;getPlayerName;isUserSignedIn;isUserSignedIn;signInUser");
  EXPECT_THAT(logged, testing::Contains(testing::HasSubstr("exception")));
}

TEST_F(GameServicesJvmTest, LeaderboardServiceSendsTheIdentifierFromItsFile) {
  // Each line pairs a name with its identifier. The file is written before the service exists, so
  // it is there whenever the service reads it.
  resources.write("ach", KestroCrypto::encryptString("ldb2,CgkI-level-0-1\nunlockedTruck2,CgkI-truck-2\n"));
  KestroLeaderboardService service;
  answer(true, "Driver");
  EXPECT_TRUE(service.isLocalPlayerAuthenticated());
  EXPECT_EQ(service.getCurrentPlayerAlias(), "Driver");
  service.postScore(61234, 0, 1);
  // The file has no identifier for this score, so it is dropped before the sign-in question: the
  // expected calls go straight on to the achievement.
  service.postScore(61234, 0, 2);
  service.postAchievementWithGameObject("unlockedTruck2", 100.0f);
  EXPECT_EQ(takeCalls(),
            "isUserSignedIn;getPlayerName;isUserSignedIn;postScore(CgkI-level-0-1,61234);"
            "isUserSignedIn;postAchievement(CgkI-truck-2,)");
}

TEST_F(GameServicesJvmTest, WithoutAVmNothingIsCalledAndNobodyIsSignedIn) {
  // Java would answer "signed in" here, so a false below can come only from the missing VM.
  answer(true, "Driver");
  // Kept to be put back below: the VM is shared by the whole process, and later tests need it. The
  // checks in between are EXPECT, not ASSERT, so that a failure cannot skip the restore.
  JavaVM* vm = JniHelper::getJavaVM();
  JniHelper::setJavaVM(nullptr);
  EXPECT_FALSE(KestroGooglePlayServices::isSignedIn());
  EXPECT_EQ(KestroGooglePlayServices::getPlayerName(), "");
  KestroGooglePlayServices::postScore("CgkI-ldb1", 1);
  KestroGooglePlayServices::showLeaderboards();
  openURLJNI("https://games.example/");
  JniHelper::setJavaVM(vm);
  EXPECT_EQ(takeCalls(), "");
  EXPECT_LE(logged.size(), 1u) << "at most one line saying there is no VM";
}

TEST_F(GameServicesJvmTest, TheGameTakesTheVmWhenJavaLoadsItsLibrary) {
  // The library has a bridge of its own, with no VM until the JVM hands it one in JNI_OnLoad.
  constexpr const char* kLoader = "com/kestro/enginetest/NativeLoader";
  answer(false);
  // Empties the record, so that the check below sees the library's call and nothing older.
  takeCalls();
  ASSERT_TRUE(JniHelper::callStaticVoidMethod(kLoader, "load", "(Ljava/lang/String;)V",
                                              std::string(KESTRO_GAME_SERVICES_LIBRARY)));
  ASSERT_TRUE(JniHelper::callStaticVoidMethod(kLoader, "signInThroughTheGame", "()V"));
  EXPECT_EQ(takeCalls(), "signInUser") << "the call reached the Java side";
  EXPECT_FALSE(exceptionPending());
}

}  // namespace
