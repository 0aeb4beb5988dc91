#pragma once

#include <chipmunk/chipmunk.h>

#include <string>
#include <vector>

#include "engine/base/Color.h"

// The five values of a sensor specification ("n=..~r=..~p=x,y~actionAngle=..~b=..").
struct SensorValues {
  int number = 0;
  float radiusFactor = 0.0f;
  float maxBias = 0.0f;
  cpVect position = cpvzero;
  std::string actionKey;
  std::string actionValue;
};

// Readers of level-script argument tokens, each of the form key=value.
class LevelScriptParser {
public:
  static std::string getKeyFromCmdKVP(const std::string& token);
  static std::string getValueFromCmdKVP(const std::string& token);
  // As atoi.
  static int getIntFromCmdKVP(const std::string& token);
  // As strtol in base 10, saturated to 32 bits.
  static long getLongFromCmdKVP(const std::string& token);
  // As strtod, rounded to single precision.
  static float getFloatFromCmdKVP(const std::string& token);
  // "x,y": each as strtod rounded to single precision; missing components read as 0.
  static cpVect getPointFromCmdKVP(const std::string& token);
  static cpVect getPointFromCommaSeparatedString(const std::string& text);
  // "r,g,b,a": each as atoi, low 8 bits; missing components read as 0.
  static engine::Color4B getColor4BFromCmdKVP(const std::string& token);

  static int getSensorParamCountFromCmdKVP(const std::string& token);
  static bool isCrashSensor(const std::string& token);
  static SensorValues getSensorValuesFromCmdKVP(const std::string& token);

  // How many comma-separated components a value has, for the builder's checks.
  static int getComponentCountFromCmdKVP(const std::string& token);
};
