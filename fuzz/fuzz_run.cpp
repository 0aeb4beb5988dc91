// A run file (a race as its inputs) read as the verifier and the game read it, and as a link.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "ghost/RunFile.h"
#include "ghost/RunLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = kestro::fuzz::text(data, size);
  RunFile run;
  std::string problem;
  if (RunFile::decode(bytes, run, problem)) {
    // What was read is written and read back to the same run.
    RunFile again;
    if (!RunFile::decode(run.encode(), again, problem) || again.encode() != run.encode()) std::abort();
  }
  std::string linked, back;
  if (RunLink::decode(bytes, linked, problem)) {
    if (!RunLink::decode(RunLink::encode(linked), back, problem) || back != linked) std::abort();
    RunFile fromLink;
    RunFile::decode(linked, fromLink, problem);
  }
  return 0;
}
