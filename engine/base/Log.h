#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

using LogHandler = std::function<void(LogLevel, const std::string&)>;

// printf-style; goes to the handler (stderr by default) when level >= the threshold.
void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

void setLogLevel(LogLevel threshold);
LogLevel getLogLevel();
// Replaces the sink; an empty handler restores stderr. Returns the previous handler.
LogHandler setLogHandler(LogHandler handler);

using AssertHandler = std::function<void(const char* expression, const char* message, const char* file, int line)>;
// Programmer errors: the default handler logs and aborts. Tests may replace it.
AssertHandler setAssertHandler(AssertHandler handler);
void assertFailed(const char* expression, const char* message, const char* file, int line);

}  // namespace engine

#define ENGINE_ASSERT(cond, message)                                           \
  do {                                                                         \
    if (!(cond)) ::engine::assertFailed(#cond, (message), __FILE__, __LINE__); \
  } while (false)
