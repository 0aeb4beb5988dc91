/*
 * Formats printf-style messages that reach the threshold and passes them to the installed handler,
 * or to stderr when there is none. Failed assertions take a separate route through their own
 * handler.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

LogLevel threshold = LogLevel::Info;

// A function-local static is built on first use, so a handler can be installed even during another
// file's static initialisation.
LogHandler& handler() {
  static LogHandler h;
  return h;
}

AssertHandler& assertHandler() {
  static AssertHandler h;
  return h;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

// Drops a message below the threshold before paying for formatting. Text beyond 2047 characters is
// cut off.
void emit(LogLevel level, const char* format, va_list args) {
  if (level < threshold) return;
  char buffer[2048];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  if (handler()) {
    handler()(level, buffer);
  } else {
    std::fprintf(stderr, "[%s] %s\n", levelName(level), buffer);
  }
}

}  // namespace

void log(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(level, format, args);
  va_end(args);
}

// Each function needs its own va_start, as C varargs cannot be passed on to log() directly.
#define KESTRO_DEFINE_LOG(name, level) \
  void name(const char* format, ...) { \
    va_list args;                      \
    va_start(args, format);            \
    emit(level, format, args);         \
    va_end(args);                      \
  }
KESTRO_DEFINE_LOG(logDebug, LogLevel::Debug)
KESTRO_DEFINE_LOG(logInfo, LogLevel::Info)
KESTRO_DEFINE_LOG(logWarning, LogLevel::Warning)
KESTRO_DEFINE_LOG(logError, LogLevel::Error)
#undef KESTRO_DEFINE_LOG

void setLogLevel(LogLevel level) { threshold = level; }
LogLevel getLogLevel() { return threshold; }

// Hands the old handler back so that a caller can restore it later.
LogHandler setLogHandler(LogHandler h) {
  LogHandler previous = std::move(handler());
  handler() = std::move(h);
  return previous;
}

AssertHandler setAssertHandler(AssertHandler h) {
  AssertHandler previous = std::move(assertHandler());
  assertHandler() = std::move(h);
  return previous;
}

// When an installed handler returns, execution continues after the failed assertion; without a
// handler the process aborts.
void assertFailed(const char* expression, const char* message, const char* file, int line) {
  if (assertHandler()) {
    assertHandler()(expression, message, file, line);
    return;
  }
  std::fprintf(stderr, "%s:%d: assertion '%s' failed: %s\n", file, line, expression, message);
  std::abort();
}

}  // namespace engine
