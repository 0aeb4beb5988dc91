// The child side of ProcessRunVerifier with the fake verifier; "hang" never answers, "crash" dies.
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "FakeRunVerifier.h"
#include "board/ProcessRunVerifier.h"

namespace {

class Misbehaving final : public board::RunVerifier {
public:
  board::RunVerdict verify(std::string_view run, std::chrono::milliseconds budget) override {
    if (run == "hang") std::this_thread::sleep_for(std::chrono::hours(1));
    if (run == "crash") std::abort();
    return fake_.verify(run, budget);
  }

private:
  board::test::FakeRunVerifier fake_;
};

}  // namespace

int main() {
  Misbehaving verifier;
  return board::ProcessRunVerifier::serve(verifier, STDIN_FILENO, STDOUT_FILENO);
}
