/*
 * Turns the command line into a BoardOptions. parse() walks the arguments once; an option with a
 * value pulls the next argument through one of the small lambdas, which print the complaint
 * themselves, so a failure just ends in an empty result. Defaults that depend on the machine or on
 * other fields are filled in after the loop.
 */
#include "board/BoardOptions.h"

#include <charconv>
#include <cstdio>
#include <thread>

namespace board {

namespace {

// The whole text must be the number: "80x" stops at the x and is refused, as are an empty text and
// one too big for an int. out is written only on success.
bool number(const std::string& text, int low, int high, int& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

const char* BoardOptions::usage() {
  return "usage: kestro-board [--db FILE|postgresql://...] [--host ADDR] [--port N] [--static DIR]\n"
         "                    [--workers N] [--queue N] [--cpu-budget MS] [--per-key N] [--per-address N]\n"
         "                    [--threads N] [--connections N] [--assets DIR] [--web-verifier SCRIPT] [--node PATH]\n"
         "  --db           the board's SQLite file (default board.sqlite) or a PostgreSQL URI\n"
         "  --host, --port where to listen (default 127.0.0.1 port 8090; port 0 picks one)\n"
         "  --static       also serve the files of DIR (the browser page) at /\n"
         "  --workers      verification processes (default: half the cores); --queue runs waiting for them\n"
         "  --cpu-budget   milliseconds of simulation one run may take (default 2000)\n"
         "  --per-key, --per-address  submissions a minute (default 10 and 60; 0: no limit)\n"
         "  --threads      requests served at once (default 16); --connections to the database (default 8)\n"
         "  --assets       the game's asset folder the verifier simulates with\n"
         "  --web-verifier the browser build's kestro-runcheck.js, which checks the browser's runs under Node\n"
         "                 (--node, default node from PATH); without it those runs are refused\n";
}

std::optional<BoardOptions> BoardOptions::parse(const std::vector<std::string>& args) {
  BoardOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Steps i past the value, so the loop does not take it for an option; null when the option is
    // the last argument.
    const auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    const auto integer = [&](int low, int high, int& out) {
      const std::string* v = value();
      if (v && number(*v, low, high, out)) return true;
      std::fprintf(stderr, "kestro-board: %s takes a number from %d to %d\n", arg.c_str(), low, high);
      return false;
    };
    const auto text = [&](std::string& out) {
      const std::string* v = value();
      if (v && !v->empty()) {
        out = *v;
        return true;
      }
      std::fprintf(stderr, "kestro-board: %s takes a value\n", arg.c_str());
      return false;
    };
    bool ok = true;
    if (arg == "--db") {
      ok = text(o.db);
    } else if (arg == "--host") {
      ok = text(o.host);
    } else if (arg == "--port") {
      ok = integer(0, 65535, o.port);
    } else if (arg == "--static") {
      ok = text(o.http.staticDir);
    } else if (arg == "--workers") {
      ok = integer(1, 256, o.workers);
    } else if (arg == "--queue") {
      ok = integer(1, 100000, o.queue);
    } else if (arg == "--cpu-budget") {
      ok = integer(10, 600000, o.cpuBudgetMs);
    } else if (arg == "--per-key") {
      ok = integer(0, 1000000, o.limits.postsPerKeyPerMinute);
    } else if (arg == "--per-address") {
      ok = integer(0, 1000000, o.limits.postsPerAddressPerMinute);
    } else if (arg == "--threads") {
      ok = integer(1, 1024, o.http.threads);
    } else if (arg == "--connections") {
      ok = integer(1, 256, o.connections);
    } else if (arg == "--assets") {
      std::string dir;
      ok = text(dir);
      // Each --assets adds a folder, while the other options keep their last value. After a
      // failure dir is empty, but then the whole result is dropped below.
      o.assets.push_back(dir);
    } else if (arg == "--web-verifier") {
      ok = text(o.webVerifier);
    } else if (arg == "--node") {
      ok = text(o.node);
    } else if (arg == "--verify-worker") {
      o.verifyWorker = true;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on, so a later bad option still fails; acting on the flag is left to the
      // caller.
      o.help = true;
    } else {
      std::fprintf(stderr, "kestro-board: unknown option %s\n%s", arg.c_str(), usage());
      return std::nullopt;
    }
    if (!ok) return std::nullopt;
  }
  // 0 can only mean not given, since both options start at 1. hardware_concurrency() may return 0,
  // hence the floor. 8 cores give 4 workers and then a queue of 16, so workers must be settled
  // first.
  if (o.workers == 0) o.workers = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 2);
  if (o.queue == 0) o.queue = 4 * o.workers;
  // One limit for both layers: the HTTP server and BoardService::postRun refuse bodies past the
  // same size.
  o.http.maxBodyBytes = o.limits.maxBodyBytes;
  return o;
}

}  // namespace board
