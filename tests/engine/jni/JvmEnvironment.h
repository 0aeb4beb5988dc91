#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/jni/JniHelper.h"

namespace kestro::test {

// One VM per process (a second JNI_CreateJavaVM fails), created before the first test with the
// given class path and never destroyed. -Xcheck:jni makes the VM report unchecked exceptions and
// local-reference overflows on stdout.
class JvmEnvironment final : public testing::Environment {
public:
  explicit JvmEnvironment(std::string classPath) : classPath_(std::move(classPath)) {}
  void SetUp() override {
    std::string classPath = "-Djava.class.path=" + classPath_;
    JavaVMOption options[3] = {};
    options[0].optionString = classPath.data();
    options[1].optionString = const_cast<char*>("-Xrs");
    options[2].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = 3;
    args.options = options;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&vm, &env, &args), JNI_OK);
    engine::JniHelper::setJavaVM(vm);
  }

private:
  std::string classPath_;
};

}  // namespace kestro::test
