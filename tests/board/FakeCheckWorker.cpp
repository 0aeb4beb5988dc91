// The child side of ProcessRunChecker with the fake verifier; "hang" never answers, "crash" dies.
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "FakeRunChecker.h"
#include "board/ProcessRunChecker.h"

namespace {

class Misbehaving final : public board::RunChecker {
public:
  board::RunVerdict verify(std::string_view run, std::chrono::milliseconds budget) override {
    if (run == "hang") std::this_thread::sleep_for(std::chrono::hours(1));
    if (run == "crash") std::abort();
    return fake_.verify(run, budget);
  }

private:
  board::test::FakeRunChecker fake_;
};

}  // namespace

int main() {
  Misbehaving verifier;
  return board::ProcessRunChecker::serve(verifier, STDIN_FILENO, STDOUT_FILENO);
}
