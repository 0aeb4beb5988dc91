/*
 * Calls a Java probe class through JniHelper on a real JVM and checks arguments, results, text
 * conversion and the ways a call can fail. A failed call gives false or an empty optional, leaves
 * no Java exception pending and is logged. JvmEnvironment starts the VM before the first test, and
 * the tests share it together with the probe's static state. A test that takes the VM away must
 * therefore put it back, and ping counts carry over from one test to the next.
 */
#include "engine/jni/JniHelper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/jni/JvmEnvironment.h"

using engine::JniHelper;

// The VM lives until the process ends and keeps memory (its own, and the zip reader of the
// class path) that LeakSanitizer cannot see it reach. This program uses zlib for nothing else.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}

namespace {

constexpr const char* kProbe = "com/kestro/enginetest/JniProbe";

[[maybe_unused]] testing::Environment* const kJvm =
    testing::AddGlobalTestEnvironment(new kestro::test::JvmEnvironment(KESTRO_JNI_PROBE_JAR));

class JniHelperTest : public testing::Test {
protected:
  void SetUp() override {
    // The handler captures this fixture, so TearDown has to put the previous one back before the
    // fixture is destroyed.
    previous_ = engine::setLogHandler([this](engine::LogLevel, const std::string& line) { logLines_.push_back(line); });
  }
  void TearDown() override { engine::setLogHandler(previous_); }

  bool exceptionPending() const { return JniHelper::getEnv()->ExceptionCheck() == JNI_TRUE; }

  std::vector<std::string> logLines_;
  engine::LogHandler previous_;
};

TEST_F(JniHelperTest, CallsReachJavaWithTheirArgumentsAndResults) {
  EXPECT_TRUE(JniHelper::callStaticVoidMethod(kProbe, "ping", "()V"));
  EXPECT_TRUE(JniHelper::callStaticVoidMethod(kProbe, "ping", "()V"));
  // The probe counts for as long as the VM lives, so this exact number needs this test to be the
  // first one that pings.
  EXPECT_EQ(JniHelper::callStaticIntMethod(kProbe, "pingCount", "()I"), 2);
  EXPECT_EQ(JniHelper::callStaticBooleanMethod(kProbe, "isReady", "()Z"), true);
  // The result is an optional: comparing it with false also fails when the call itself failed,
  // which a plain truth test would not tell apart.
  EXPECT_EQ(JniHelper::callStaticBooleanMethod(kProbe, "isBusy", "()Z"), false);
  EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "describe", "()Ljava/lang/String;"), "probe pings=2");
  // A null Java string is the empty text, not a failure.
  EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "nothing", "()Ljava/lang/String;"), "");

  // Reads back what the latest store method received, as text put together on the Java side.
  const auto last = [] { return JniHelper::callStaticStringMethod(kProbe, "last", "()Ljava/lang/String;"); };
  // The number needs more than 32 bits, so a value cut to a Java int on the way would show in the
  // text.
  EXPECT_TRUE(
      JniHelper::callStaticVoidMethod(kProbe, "storeWithLong", "(Ljava/lang/String;J)V", "daily", 123456789012LL));
  EXPECT_EQ(last(), "daily:123456789012");
  // One argument is a std::string and the other a C string; both must arrive as Java strings, and
  // the empty one as "" after the bar.
  EXPECT_TRUE(JniHelper::callStaticVoidMethod(kProbe, "storeTwo", "(Ljava/lang/String;Ljava/lang/String;)V",
                                              std::string("level=3"), ""));
  EXPECT_EQ(last(), "level=3|");
  EXPECT_TRUE(JniHelper::callStaticVoidMethod(kProbe, "storeIntFloat", "(IF)V", 7, 0.5f));
  EXPECT_EQ(last(), "7/0.5");
  EXPECT_TRUE(logLines_.empty());
}

TEST_F(JniHelperTest, TextCrossesAsUtf8BothWays) {
  struct Case {
    std::string in, out;
  };
  // Some literals are split because a \x escape takes in every hex digit after it: "\x9Fe" would
  // be a single escape.
  const std::vector<Case> cases = {
      {"", ""},
      {"plain", "plain"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      // Outside the basic plane: a surrogate pair in Java.
      {"\xF0\x9F\x98\x80 truck", "\xF0\x9F\x98\x80 truck"},
      // Invalid bytes and a truncated sequence become U+FFFD instead of corrupting the call.
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"x\xE2\x82", "x\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    // The echo passes the text through both conversions in one call. The two bytes left of a
    // three-byte sequence in the last case become one U+FFFD, not two.
    EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", c.in), c.out)
        << c.in;
  }
}

TEST_F(JniHelperTest, MissingClassesAndMethodsReportNotFoundAndLogOnce) {
  struct Case {
    const char* classPath;
    const char* name;
  };
  const std::vector<Case> cases = {
      {kProbe, "noSuchMethod"},
      {"com/kestro/enginetest/NoSuchClass", "ping"},
  };
  // Each case asks for three signatures: ()V, ()Z and the one returning a String. The lookup and
  // the void call share ()V and so share a log line. Two cases give 2 * 3 = 6 lines, and the wrong
  // signature after the loop adds the seventh.
  for (const Case& c : cases) {
    // The second round must give the same answers without adding a line.
    for (int round = 0; round < 2; ++round) {
      EXPECT_FALSE(JniHelper::findStaticMethod(c.classPath, c.name, "()V"));
      EXPECT_FALSE(JniHelper::callStaticVoidMethod(c.classPath, c.name, "()V"));
      EXPECT_EQ(JniHelper::callStaticBooleanMethod(c.classPath, c.name, "()Z"), std::nullopt);
      EXPECT_EQ(JniHelper::callStaticStringMethod(c.classPath, c.name, "()Ljava/lang/String;"), std::nullopt);
      // A failed class or method lookup raises a Java error inside the VM. It has to be cleared,
      // because most JNI functions may not be called while one is pending.
      EXPECT_FALSE(exceptionPending());
    }
  }
  // A wrong signature is a missing method too.
  EXPECT_EQ(JniHelper::callStaticBooleanMethod(kProbe, "ping", "()Z"), std::nullopt);
  EXPECT_FALSE(exceptionPending());
  // One line per missing method and signature, however often it is called.
  EXPECT_EQ(logLines_.size(), 2u * 3u + 1u);
  // The line names the class path, a dot, the method and its signature, which is enough to tell
  // overloads apart.
  EXPECT_THAT(logLines_, testing::Contains(testing::HasSubstr("com/kestro/enginetest/JniProbe.noSuchMethod()V")));
  // The VM is still usable afterwards.
  EXPECT_TRUE(JniHelper::callStaticVoidMethod(kProbe, "ping", "()V"));
}

TEST_F(JniHelperTest, JavaExceptionIsClearedAndReportedAsFailure) {
  EXPECT_FALSE(JniHelper::callStaticVoidMethod(kProbe, "fail", "()V"));
  EXPECT_FALSE(exceptionPending());
  EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "failWithText", "()Ljava/lang/String;"), std::nullopt);
  EXPECT_FALSE(exceptionPending());
  // ASSERT, because the next line indexes the first entry.
  ASSERT_EQ(logLines_.size(), 2u);
  EXPECT_THAT(logLines_[0], testing::HasSubstr("exception"));
  EXPECT_TRUE(JniHelper::callStaticVoidMethod(kProbe, "ping", "()V"));
}

TEST_F(JniHelperTest, RepeatedCallsLeaveNoLocalReferencesBehind) {
  // Capturing has to start before the loop. It redirects the process's standard output, so it also
  // catches what the VM prints because of -Xcheck:jni.
  testing::internal::CaptureStdout();
  // This thread does not return to Java between calls, so the VM does not release local references
  // by itself. Two strings for storeTwo, and an argument and a result for echo, would leave 800
  // references after 200 rounds if none were deleted.
  for (int i = 0; i < 200; ++i) {
    JniHelper::callStaticVoidMethod(kProbe, "storeTwo", "(Ljava/lang/String;Ljava/lang/String;)V", "a", "b");
    JniHelper::callStaticStringMethod(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", "c");
    // A failed lookup leaves the helper by another path, which has to clean up as well.
    JniHelper::callStaticVoidMethod(kProbe, "noSuchMethod", "()V");
  }
  const std::string vmOutput = testing::internal::GetCapturedStdout();
  EXPECT_THAT(vmOutput, testing::Not(testing::HasSubstr("local refs")));
  EXPECT_THAT(vmOutput, testing::Not(testing::HasSubstr("WARNING")));
}

TEST_F(JniHelperTest, WithoutAVmEveryCallIsNotFound) {
  // Earlier tests have pinged too, so the count is compared with itself and not with a fixed
  // number.
  const auto pingsBefore = JniHelper::callStaticIntMethod(kProbe, "pingCount", "()I");
  JavaVM* vm = JniHelper::getJavaVM();
  JniHelper::setJavaVM(nullptr);
  EXPECT_EQ(JniHelper::getEnv(), nullptr);
  EXPECT_FALSE(JniHelper::findStaticMethod(kProbe, "ping", "()V"));
  EXPECT_FALSE(JniHelper::callStaticVoidMethod(kProbe, "ping", "()V"));
  EXPECT_EQ(JniHelper::callStaticBooleanMethod(kProbe, "isReady", "()Z"), std::nullopt);
  EXPECT_EQ(JniHelper::callStaticStringMethod(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", "x"),
            std::nullopt);
  // Put back before the last check, which needs the VM, and for the tests that follow.
  JniHelper::setJavaVM(vm);
  EXPECT_EQ(JniHelper::callStaticIntMethod(kProbe, "pingCount", "()I"), pingsBefore);
}

}  // namespace
