#pragma once

#include <string>
#include <vector>

#include "player/KestroGameActivityBridge.h"

namespace kestro::test {

// Stands in for the Java activity: records every call by its Java method name with its arguments,
// and answers the sign-in and player-name questions from its fields.
class FakeGameActivity final : public KestroGameActivityBridge {
public:
  void callStaticVoidMethod(const char* name) override { calls.emplace_back(name); }
  bool callStaticBoolMethod(const char* name) override {
    calls.emplace_back(name);
    return std::string(name) == "isUserSignedIn" && signedIn;
  }
  std::string callStaticStringMethod(const char* name) override {
    calls.emplace_back(name);
    return std::string(name) == "getPlayerName" ? playerName : std::string();
  }
  void callStaticVoidMethodWithString(const char* name, const std::string& text) override {
    calls.push_back(std::string(name) + "(" + text + ")");
  }
  void callStaticVoidMethodWithStringAndLong(const char* name, const std::string& text, long long value) override {
    calls.push_back(std::string(name) + "(" + text + "," + std::to_string(value) + ")");
  }
  void callStaticVoidMethodWithStringString(const char* name, const std::string& first,
                                            const std::string& second) override {
    calls.push_back(std::string(name) + "(" + first + "," + second + ")");
  }

  // The scores and achievements that reached the Java side, in order.
  std::vector<std::string> sent() const {
    std::vector<std::string> posts;
    for (const auto& call : calls)
      if (call.rfind("post", 0) == 0) posts.push_back(call);
    return posts;
  }

  bool signedIn = false;
  std::string playerName;
  std::vector<std::string> calls;
};

}  // namespace kestro::test
