/*
 * Finds static Java methods and converts text between UTF-8 and Java's UTF-16. A lookup takes the
 * calling thread's environment from getEnv(), resolves the class and then the method, and hands
 * both to a JniStaticMethod that owns the class reference. A failed step clears the Java
 * exception, frees what was acquired and returns an empty result. The text functions go through
 * single code points, with U+FFFD standing in for whatever cannot be represented.
 */
#include "engine/jni/JniHelper.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

// While this is null, getEnv() returns null and lookups come back empty without logging anything
// as missing.
JavaVM* JniHelper::vm_ = nullptr;
std::set<std::string> JniHelper::reportedMissing_;

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input gives U+FFFD.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
  // Plain char may be signed, so bytes from 0x80 up would compare as negative without this cast.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  int extra;
  char32_t code;
  // The smallest code point that needs this sequence length; anything below it is an overlong form
  // and is rejected at the end.
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, code = lead & 0x07, minimum = 0x10000;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so it starts the next sequence: C3 41 gives U+FFFD and
    // then "A".
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
    // Each continuation byte adds six bits: E2 82 AC builds 0x2, 0x82 and finally 0x20AC.
    code = (code << 6) | (byte(i++) & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
  return code;
}

// Does no checking of its own; toString() replaces lone surrogates before calling it. 0x20AC takes
// the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

JniStaticMethod::JniStaticMethod(JniStaticMethod&& other) noexcept
    : env_(std::exchange(other.env_, nullptr)),
      class_(std::exchange(other.class_, nullptr)),
      method_(std::exchange(other.method_, nullptr)) {}

JniStaticMethod& JniStaticMethod::operator=(JniStaticMethod&& other) noexcept {
  if (this != &other) {
    // Takes over the current reference and deletes it at the end of this block, so the assignment
    // does not leak the old class.
    JniStaticMethod old(std::move(*this));
    env_ = std::exchange(other.env_, nullptr);
    class_ = std::exchange(other.class_, nullptr);
    method_ = std::exchange(other.method_, nullptr);
  }
  return *this;
}

JniStaticMethod::~JniStaticMethod() {
  // A moved-from object holds nulls here, so each class reference is deleted once. Local
  // references belong to one thread, so the object must be destroyed on the thread that made the
  // lookup.
  if (env_ && class_) env_->DeleteLocalRef(class_);
}

void JniHelper::setJavaVM(JavaVM* vm) { vm_ = vm; }

JavaVM* JniHelper::getJavaVM() { return vm_; }

JNIEnv* JniHelper::getEnv() {
  if (!vm_) return nullptr;
  void* env = nullptr;
  const jint status = vm_->GetEnv(&env, JNI_VERSION_1_6);
  if (status == JNI_OK) return static_cast<JNIEnv*>(env);
  // Only a detached thread is attached; any other status is an error that attaching would not
  // cure.
  if (status == JNI_EDETACHED && vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
    return static_cast<JNIEnv*>(env);
  }
  logError("JNI: could not get an environment for this thread (status %d)", static_cast<int>(status));
  return nullptr;
}

bool JniHelper::clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

void JniHelper::logFailure(const char* what, const char* classPath, const char* name, const char* signature) {
  logWarning("JNI: %s %s.%s%s", what, classPath, name, signature);
}

void JniHelper::logMissingOnce(const char* classPath, const char* name, const char* signature) {
  std::string key = std::string(classPath) + "." + name + signature;
  // The key includes the signature, so overloads are reported separately, and insert() yields true
  // only the first time.
  if (reportedMissing_.insert(key).second)
    logWarning("JNI: static method %s not found; calls to it are skipped", key.c_str());
}

JniStaticMethod JniHelper::findStaticMethod(const char* classPath, const char* name, const char* signature) {
  JNIEnv* env = getEnv();
  if (!env || !classPath || !name || !signature) return {};
  jclass classRef = env->FindClass(classPath);
  // clearException() stands first so that it runs whether or not a class came back; a pending
  // exception would make the next lookup illegal.
  if (clearException(env) || !classRef) {
    if (classRef) env->DeleteLocalRef(classRef);
    logMissingOnce(classPath, name, signature);
    return {};
  }
  jmethodID method = env->GetStaticMethodID(classRef, name, signature);
  if (clearException(env) || !method) {
    env->DeleteLocalRef(classRef);
    logMissingOnce(classPath, name, signature);
    return {};
  }
  return JniStaticMethod(env, classRef, method);
}

jstring JniHelper::newString(JNIEnv* env, std::string_view utf8) {
  std::vector<jchar> units;
  // Enough for any input, because a sequence never yields more units than it has bytes: four bytes
  // give at most two units.
  units.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t code = decodeUtf8(utf8, i);
    if (code >= 0x10000) {
      // Splits the 20 bits above 0x10000 into a surrogate pair: U+1F600 leaves 0xF600, giving D83D
      // and DE00.
      units.push_back(static_cast<jchar>(0xD800 + ((code - 0x10000) >> 10)));
      units.push_back(static_cast<jchar>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<jchar>(code));
    }
  }
  return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

std::string JniHelper::toString(JNIEnv* env, jstring text) {
  std::string out;
  if (!text) return out;
  const jsize length = env->GetStringLength(text);
  const jchar* units = env->GetStringChars(text, nullptr);
  if (!units) return out;
  out.reserve(static_cast<std::size_t>(length));
  for (jsize i = 0; i < length; ++i) {
    char32_t code = units[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Joins a pair and consumes its second unit through ++i: D83D DE00 gives 0x10000 + 0xF400 +
      // 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = kReplacement;
    }
    appendUtf8(out, code);
  }
  env->ReleaseStringChars(text, units);
  return out;
}

}  // namespace engine
