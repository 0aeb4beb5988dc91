/*
 * Turns single "key=value" tokens of a level script into strings, numbers, points, colors and
 * sensor settings. The typed readers take the value text first, then split it at commas where it
 * holds several numbers. Sensor tokens are cut at "~" beforehand, and each piece is read as its
 * own pair. Nothing here reports an error: absent or unreadable numbers become 0, so the count
 * functions are what reveal missing parts.
 */
#include "world/LevelScriptParser.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "data/TextUtility.h"

namespace {

std::vector<std::string> commaPieces(const std::string& text) { return TextUtility::split(text, ","); }

// Reads the leading number and ignores what follows, so "1.5x" gives 1.5 and "x" gives 0.
float readFloat(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }

}  // namespace

std::string LevelScriptParser::getKeyFromCmdKVP(const std::string& token) {
  const auto pieces = TextUtility::split(token, "=");
  return pieces.empty() ? std::string() : pieces[0];
}

std::string LevelScriptParser::getValueFromCmdKVP(const std::string& token) {
  const auto pieces = TextUtility::split(token, "=");
  return pieces.size() < 2 ? std::string() : pieces[1];
}

int LevelScriptParser::getIntFromCmdKVP(const std::string& token) {
  return std::atoi(getValueFromCmdKVP(token).c_str());
}

long LevelScriptParser::getLongFromCmdKVP(const std::string& token) {
  const long value = std::strtol(getValueFromCmdKVP(token).c_str(), nullptr, 10);
  // Keeps the result within int range even where long is wider: 3000000000 becomes 2147483647.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return value;
}

float LevelScriptParser::getFloatFromCmdKVP(const std::string& token) { return readFloat(getValueFromCmdKVP(token)); }

cpVect LevelScriptParser::getPointFromCommaSeparatedString(const std::string& text) {
  const auto pieces = commaPieces(text);
  // A missing coordinate is 0, so "12" gives (12, 0).
  const float x = pieces.size() > 0 ? readFloat(pieces[0]) : 0.0f;
  const float y = pieces.size() > 1 ? readFloat(pieces[1]) : 0.0f;
  return cpv(x, y);
}

cpVect LevelScriptParser::getPointFromCmdKVP(const std::string& token) {
  return getPointFromCommaSeparatedString(getValueFromCmdKVP(token));
}

engine::Color4B LevelScriptParser::getColor4BFromCmdKVP(const std::string& token) {
  const auto pieces = commaPieces(getValueFromCmdKVP(token));
  auto channel = [&](std::size_t i) {
    // Keeps the low eight bits instead of clamping: 256 becomes 0 and -1 becomes 255.
    return static_cast<std::uint8_t>(i < pieces.size() ? std::atoi(pieces[i].c_str()) & 0xFF : 0);
  };
  return {channel(0), channel(1), channel(2), channel(3)};
}

int LevelScriptParser::getComponentCountFromCmdKVP(const std::string& token) {
  return static_cast<int>(commaPieces(getValueFromCmdKVP(token)).size());
}

int LevelScriptParser::getSensorParamCountFromCmdKVP(const std::string& token) {
  return static_cast<int>(TextUtility::split(token, "~").size());
}

bool LevelScriptParser::isCrashSensor(const std::string& token) {
  const auto pieces = TextUtility::split(token, "~");
  // Further "~" pieces make this false, even when the first value is "crash".
  return pieces.size() == 1 && getValueFromCmdKVP(pieces[0]) == "crash";
}

SensorValues LevelScriptParser::getSensorValuesFromCmdKVP(const std::string& token) {
  const auto pieces = TextUtility::split(token, "~");
  // Pieces are matched by position; only the fourth one's key is kept. Fields without a piece keep
  // their SensorValues defaults.
  SensorValues values;
  if (pieces.size() > 0) values.number = getIntFromCmdKVP(pieces[0]);
  if (pieces.size() > 1) values.radiusFactor = getFloatFromCmdKVP(pieces[1]);
  if (pieces.size() > 2) values.position = getPointFromCmdKVP(pieces[2]);
  if (pieces.size() > 3) {
    values.actionKey = getKeyFromCmdKVP(pieces[3]);
    values.actionValue = getValueFromCmdKVP(pieces[3]);
  }
  if (pieces.size() > 4) values.maxBias = getFloatFromCmdKVP(pieces[4]);
  return values;
}
