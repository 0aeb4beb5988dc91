#pragma once

#include <jni.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// A static Java method found by class path, name and signature. Owns the local class
// reference and deletes it when it goes, so a lookup never leaks a reference.
class JniStaticMethod final {
public:
  JniStaticMethod() = default;
  JniStaticMethod(JNIEnv* env, jclass classRef, jmethodID method) : env_(env), class_(classRef), method_(method) {}
  JniStaticMethod(JniStaticMethod&& other) noexcept;
  JniStaticMethod& operator=(JniStaticMethod&& other) noexcept;
  JniStaticMethod(const JniStaticMethod&) = delete;
  JniStaticMethod& operator=(const JniStaticMethod&) = delete;
  ~JniStaticMethod();

  explicit operator bool() const { return method_ != nullptr; }
  JNIEnv* getEnv() const { return env_; }
  jclass getClass() const { return class_; }
  jmethodID getMethod() const { return method_; }

private:
  JNIEnv* env_ = nullptr;
  jclass class_ = nullptr;
  jmethodID method_ = nullptr;
};

// Static Java methods over the VM the platform hands over (none on the desktop, where every
// call reports "not found"). Every lookup and call checks for and clears a pending Java
// exception; every local reference a call creates is deleted before it returns. Main thread only.
class JniHelper final {
public:
  // The platform's VM, or null. The helper never creates or destroys a VM.
  static void setJavaVM(JavaVM* vm);
  static JavaVM* getJavaVM();
  // The calling thread's environment, attaching the thread when needed; null without a VM.
  static JNIEnv* getEnv();

  // An empty result when there is no VM, no such class or no such method.
  static JniStaticMethod findStaticMethod(const char* classPath, const char* name, const char* signature);

  // Arguments: bool, int, long long (Java long), float, double and text (Java String).
  // The void call returns false when the method is missing or threw.
  template <class... Args>
  static bool callStaticVoidMethod(const char* classPath, const char* name, const char* signature, const Args&... args);
  template <class... Args>
  static std::optional<bool> callStaticBooleanMethod(const char* classPath, const char* name, const char* signature,
                                                     const Args&... args);
  template <class... Args>
  static std::optional<int> callStaticIntMethod(const char* classPath, const char* name, const char* signature,
                                                const Args&... args);
  // A null Java string reads as the empty text.
  template <class... Args>
  static std::optional<std::string> callStaticStringMethod(const char* classPath, const char* name,
                                                           const char* signature, const Args&... args);

  // Text conversion through UTF-16, so any valid UTF-8 (including characters outside the
  // basic plane) crosses intact; invalid bytes become U+FFFD. Null when the VM is out of memory.
  static jstring newString(JNIEnv* env, std::string_view utf8);
  static std::string toString(JNIEnv* env, jstring text);

private:
  template <std::size_t N>
  struct Arguments {
    std::array<jvalue, N == 0 ? 1 : N> values{};
    std::array<jobject, N == 0 ? 1 : N> locals{};
    std::size_t localCount = 0;
    bool ok = true;
  };

  template <class Result, class Invoke, class... Args>
  static std::optional<Result> call(const char* classPath, const char* name, const char* signature, Invoke invoke,
                                    const Args&... args);
  template <std::size_t N, class T>
  static void put(JNIEnv* env, Arguments<N>& out, std::size_t index, const T& value);
  template <std::size_t N>
  static void release(JNIEnv* env, Arguments<N>& args);

  // Clears a pending Java exception; true when there was one.
  static bool clearException(JNIEnv* env);
  static void logFailure(const char* what, const char* classPath, const char* name, const char* signature);
  static void logMissingOnce(const char* classPath, const char* name, const char* signature);

  static JavaVM* vm_;
  static std::set<std::string> reportedMissing_;
};

template <std::size_t N, class T>
void JniHelper::put(JNIEnv* env, Arguments<N>& out, std::size_t index, const T& value) {
  jvalue& v = out.values[index];
  if constexpr (std::is_same_v<T, bool>) {
    v.z = value ? JNI_TRUE : JNI_FALSE;
  } else if constexpr (std::is_same_v<T, float>) {
    v.f = value;
  } else if constexpr (std::is_same_v<T, double>) {
    v.d = value;
  } else if constexpr (std::is_same_v<T, long long> || std::is_same_v<T, long> || std::is_same_v<T, std::int64_t>) {
    v.j = static_cast<jlong>(value);
  } else if constexpr (std::is_integral_v<T>) {
    static_assert(sizeof(T) <= sizeof(jint), "use long long for a Java long");
    v.i = static_cast<jint>(value);
  } else {
    static_assert(std::is_convertible_v<const T&, std::string_view>, "unsupported JNI argument type");
    // After a failed conversion an exception is pending and no further JNI call may be made.
    jstring text = out.ok ? newString(env, std::string_view(value)) : nullptr;
    if (!text) out.ok = false;
    v.l = text;
    out.locals[out.localCount++] = text;
  }
}

template <std::size_t N>
void JniHelper::release(JNIEnv* env, Arguments<N>& args) {
  for (std::size_t i = 0; i < args.localCount; ++i) {
    if (args.locals[i]) env->DeleteLocalRef(args.locals[i]);
  }
  args.localCount = 0;
}

template <class Result, class Invoke, class... Args>
std::optional<Result> JniHelper::call(const char* classPath, const char* name, const char* signature, Invoke invoke,
                                      const Args&... args) {
  JniStaticMethod method = findStaticMethod(classPath, name, signature);
  if (!method) return std::nullopt;
  JNIEnv* env = method.getEnv();
  Arguments<sizeof...(Args)> arguments;
  std::size_t index = 0;
  (put(env, arguments, index++, args), ...);
  std::optional<Result> result;
  if (!arguments.ok) {
    clearException(env);
    logFailure("could not convert the arguments for", classPath, name, signature);
  } else {
    Result value = invoke(env, method.getClass(), method.getMethod(), arguments.values.data());
    if (clearException(env)) {
      logFailure("a Java exception was raised by", classPath, name, signature);
    } else {
      result = std::move(value);
    }
  }
  release(env, arguments);
  return result;
}

template <class... Args>
bool JniHelper::callStaticVoidMethod(const char* classPath, const char* name, const char* signature,
                                     const Args&... args) {
  auto invoke = [](JNIEnv* env, jclass c, jmethodID m, const jvalue* v) {
    env->CallStaticVoidMethodA(c, m, v);
    return true;
  };
  return call<bool>(classPath, name, signature, invoke, args...).has_value();
}

template <class... Args>
std::optional<bool> JniHelper::callStaticBooleanMethod(const char* classPath, const char* name, const char* signature,
                                                       const Args&... args) {
  auto invoke = [](JNIEnv* env, jclass c, jmethodID m, const jvalue* v) {
    return env->CallStaticBooleanMethodA(c, m, v) == JNI_TRUE;
  };
  return call<bool>(classPath, name, signature, invoke, args...);
}

template <class... Args>
std::optional<int> JniHelper::callStaticIntMethod(const char* classPath, const char* name, const char* signature,
                                                  const Args&... args) {
  auto invoke = [](JNIEnv* env, jclass c, jmethodID m, const jvalue* v) {
    return static_cast<int>(env->CallStaticIntMethodA(c, m, v));
  };
  return call<int>(classPath, name, signature, invoke, args...);
}

template <class... Args>
std::optional<std::string> JniHelper::callStaticStringMethod(const char* classPath, const char* name,
                                                             const char* signature, const Args&... args) {
  auto invoke = [](JNIEnv* env, jclass c, jmethodID m, const jvalue* v) {
    jobject result = env->CallStaticObjectMethodA(c, m, v);
    std::string text;
    // With an exception pending only the exception may be looked at; the caller clears it.
    if (!env->ExceptionCheck()) text = toString(env, static_cast<jstring>(result));
    if (result) env->DeleteLocalRef(result);
    return text;
  };
  return call<std::string>(classPath, name, signature, invoke, args...);
}

}  // namespace engine
