// Load on a running kestro-board over loopback: concurrent clients post real runs (some tampered
// after recording) and read the lists, then every answer is checked against what was sent. With
// --acked FILE it appends each acknowledged run as it comes; --check FILE later confirms that every
// one of them is on the board, byte for byte and ranked (after a kill and restart, say).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/Base64.h"
#include "board/PlayerKey.h"
#include "ghost/RunFile.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Settings from the command line. A non-empty check path switches the program from load to
// verification.
struct Options {
  std::string host = "127.0.0.1";
  int port = 8090;
  std::string runs;
  int clients = 50, posts = 2000, reads = 2000;
  double tampered = 0.1;
  std::string acked, check;
  int seed = 1;
};

// One post prepared in advance: the bytes to send and whether the board is expected to refuse
// them.
struct Sample {
  std::string file;
  bool tampered = false;
  std::string world;
};

// A recorded run edited the ways a cheat would: a faster claimed time, a different truck, or one
// frame's inputs changed.
std::string tamper(const std::string& bytes, int how) {
  // Decodes, changes one thing and encodes again, so the file stays well formed and just its
  // content is false. Bytes that do not decode get an extra character instead.
  RunFile run;
  std::string problem;
  if (!RunFile::decode(bytes, run, problem)) return bytes + "x";
  if (how == 0) run.raceTimeMs -= 250;
  // Moves on to the next truck and wraps after 8, so 3 becomes 4 and 8 becomes 1; a number from 1
  // to 8 always changes.
  if (how == 1) run.truck = run.truck % 8 + 1;
  if (how == 2 && !run.frames.empty()) {
    // Picks a frame a third of the way in: of 300 frames, index 100.
    RunFrame& f = run.frames[run.frames.size() / 3];
    f.gas = !f.gas;
    f.tilt += 0.25f;
  }
  return run.encode();
}

// Takes a copy because it sorts. With ten values, p = 0.5 picks index 5, the sixth smallest; the
// cap keeps p = 1 inside the list.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Derived from the name alone, so a player presents the same key on each post and in a later run
// with the same seed.
std::string keyOf(const std::string& player) { return board::sha256Hex("load-key-" + player).substr(0, 43); }

// Fetches each acknowledged run by its id and compares hashes, then asks for the player's rank.
// The result is 0 only when nothing is missing, altered or unranked.
int checkAcked(httplib::Client& client, const std::string& path) {
  std::ifstream in(path);
  std::string line;
  int present = 0, missing = 0, wrong = 0, unranked = 0;
  std::set<std::pair<std::string, std::string>> ranked;
  while (std::getline(in, line)) {
    // Parsing without exceptions yields a discarded value for broken text, which is not an object
    // and is skipped below.
    const json entry = json::parse(line, nullptr, false);
    if (!entry.is_object()) continue;  // a line cut by the kill
    const auto file = client.Get("/runs/" + std::to_string(entry["id"].get<int64_t>()));
    if (!file || file->status != 200) {
      ++missing;
      continue;
    }
    if (board::sha256Hex(file->body) != entry["sha256"]) {
      ++wrong;
      continue;
    }
    ++present;
    const std::pair<std::string, std::string> key{entry["world"], entry["player"]};
    // True just the first time a world and player pair turns up, so twenty runs by one player on
    // one track cost a single rank request and count at most once as unranked.
    if (ranked.insert(key).second) {
      const auto rank = client.Get("/tracks/" + key.first + "/rank?player=" + key.second);
      if (!rank || rank->status != 200) ++unranked;
    }
  }
  std::printf("{\"check\":\"%s\",\"present\":%d,\"missing\":%d,\"wrongBytes\":%d,\"playersUnranked\":%d}\n",
              path.c_str(), present, missing, wrong, unranked);
  return missing + wrong + unranked == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // Arguments are read as pairs of flag and value. No flag sets the host, so the load stays on the
  // loopback address.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i], value = argv[i + 1];
    if (arg == "--port")
      o.port = std::stoi(value);
    else if (arg == "--runs")
      o.runs = value;
    else if (arg == "--clients")
      o.clients = std::stoi(value);
    else if (arg == "--posts")
      o.posts = std::stoi(value);
    else if (arg == "--reads")
      o.reads = std::stoi(value);
    else if (arg == "--tampered")
      o.tampered = std::stod(value);
    else if (arg == "--acked")
      o.acked = value;
    else if (arg == "--check")
      o.check = value;
    else if (arg == "--seed")
      o.seed = std::stoi(value);
    else {
      std::fprintf(stderr,
                   "usage: kestro_board_load [--port N] --runs DIR [--clients N] [--posts N] [--reads N]\n"
                   "       [--tampered F] [--acked FILE] [--seed N] | --check FILE\n");
      return 2;
    }
  }
  // Checking needs only the file of acknowledged runs, so it comes before the run directory is
  // read.
  if (!o.check.empty()) {
    httplib::Client client(o.host, o.port);
    return checkAcked(client, o.check);
  }

  std::vector<std::string> recorded;
  std::vector<std::string> worlds;
  for (const auto& entry : std::filesystem::directory_iterator(o.runs)) {
    std::ifstream in(entry.path(), std::ios::binary);
    recorded.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    RunFile run;
    std::string problem;
    // Kept index for index with the recorded bytes; a file that does not decode gets an empty
    // world so the two lists stay aligned.
    worlds.push_back(RunFile::decode(recorded.back(), run, problem) ? run.world : "");
  }
  if (recorded.empty()) {
    std::fprintf(stderr, "kestro_board_load: no run files in %s\n", o.runs.c_str());
    return 2;
  }
  // The posts in order: a tenth (by default) tampered, spread evenly.
  std::mt19937 random(static_cast<unsigned>(o.seed));
  std::vector<Sample> samples;
  // Turns the share into a spacing: 0.1 gives one in 10, and 0.3 gives one in 3 because the
  // fraction is cut off. Zero means no tampering.
  const int every = o.tampered > 0 ? std::max(1, static_cast<int>(1.0 / o.tampered)) : 0;
  for (int i = 0; i < o.posts; ++i) {
    // The seed fixes the sequence of indexes, so the same mix comes back only if the directory is
    // listed in the same order.
    const size_t pick = random() % recorded.size();
    const bool bad = every > 0 && i % every == every - 1;
    // The kinds of tampering take turns: at a spacing of 10, post 9 gets the faster time, post 19
    // the other truck, post 29 the changed frame, and post 39 starts over.
    samples.push_back({bad ? tamper(recorded[pick], i / every % 3) : recorded[pick], bad, worlds[pick]});
  }

  // Guards the status counts, the acknowledged file and the merged latencies. The samples need no
  // lock, as they do not change once the threads run.
  std::mutex mutex;
  std::ofstream acked;
  if (!o.acked.empty()) acked.open(o.acked, std::ios::app);
  std::vector<double> postLatency, readLatency;
  std::map<int, int> statuses;
  std::atomic<int> next{0}, wrong{0}, failed{0};
  const auto postStart = Clock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < o.clients; ++c) {
    clients.emplace_back([&, c] {
      // A connection of its own for each thread, so requests really overlap instead of queueing on
      // a shared client.
      httplib::Client client(o.host, o.port);
      client.set_read_timeout(60, 0);
      std::vector<double> mine;
      // The atomic counter hands out each index once, so faster threads simply take more posts.
      for (int i = next++; i < o.posts; i = next++) {
        const Sample& s = samples[static_cast<size_t>(i)];
        // Each client posts as a few players of its own.
        const std::string player =
            "load" + std::to_string(o.seed) + "c" + std::to_string(c) + "p" + std::to_string(i % 5);
        const json body = {{"player", player}, {"key", keyOf(player)}, {"run", board::encodeBase64Url(s.file)}};
        // Timing starts after the key and the body's fields are made, though it does include
        // turning the body into text.
        const auto t0 = Clock::now();
        const auto res = client.Post("/runs", body.dump(), "application/json");
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // Taken after the request, so waiting for the lock is not measured and the requests stay
        // concurrent. It is held to the end of the round, which keeps lines in the file whole.
        std::lock_guard lock(mutex);
        if (!res) {
          // Only the first five failures are printed, but all are counted. The reads share this
          // counter, so they print only what is left of the five.
          if (failed++ < 5)
            std::fprintf(stderr, "post %d: no answer (%s)\n", i, httplib::to_string(res.error()).c_str());
          continue;
        }
        ++statuses[res->status];
        const bool stored = res->status == 201 || res->status == 200;
        // A valid run must be stored and a tampered one refused with 422. Tampered with 201 and
        // valid with 422 both fail the first test; tampered with 500 is caught by the second,
        // since an error is not a verdict.
        if (stored == s.tampered || (!stored && res->status != 422)) {
          ++wrong;
          std::fprintf(stderr, "post %d (%s): %d %s\n", i, s.tampered ? "tampered" : "valid", res->status,
                       res->body.c_str());
        }
        if (stored && acked.is_open()) {
          const json reply = json::parse(res->body, nullptr, false);
          // The hash is of the bytes sent, not of anything the board returned, so a later check
          // compares its storage with the original. The flush hands each line to the system before
          // the next post.
          acked << json{{"id", reply.value("id", int64_t{0})},
                        {"world", reply.value("world", "")},
                        {"player", player},
                        {"sha256", board::sha256Hex(s.file)}}
                       .dump()
                << "\n"
                << std::flush;
        }
      }
      std::lock_guard lock(mutex);
      postLatency.insert(postLatency.end(), mine.begin(), mine.end());
    });
  }
  for (auto& t : clients) t.join();
  // Wall time over all the threads, the basis for the throughput; it includes their work between
  // requests.
  const double postSeconds = std::chrono::duration<double>(Clock::now() - postStart).count();

  clients.clear();
  // Each posting thread took one index past the end before stopping, so the counter has to restart
  // for the reads.
  next = 0;
  std::vector<std::string> tracks;
  // Collects each world once, in order of appearance, leaving out the empty names of files that
  // did not decode.
  for (const std::string& w : worlds)
    if (!w.empty() && std::find(tracks.begin(), tracks.end(), w) == tracks.end()) tracks.push_back(w);
  const auto readStart = Clock::now();
  // Without any track no readers start, since the index below is taken modulo the number of
  // tracks.
  for (int c = 0; c < o.clients && !tracks.empty(); ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client(o.host, o.port);
      std::vector<double> mine;
      for (int i = next++; i < o.reads; i = next++) {
        const std::string& world = tracks[static_cast<size_t>(i) % tracks.size()];
        // Odd indexes read the top list; even ones ask for the rank of this client's first player.
        const std::string path =
            i % 2 ? "/tracks/" + world + "/top?limit=10"
                  : "/tracks/" + world + "/rank?player=load" + std::to_string(o.seed) + "c" + std::to_string(c) + "p0";
        const auto t0 = Clock::now();
        const auto res = client.Get(path);
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // A 404 is a proper answer here: that player may have no stored run on this track.
        if (!res || (res->status != 200 && res->status != 404)) {
          if (failed++ < 5)
            std::fprintf(stderr, "read %s: %s\n", path.c_str(),
                         res ? std::to_string(res->status).c_str() : httplib::to_string(res.error()).c_str());
        }
      }
      // Latencies are gathered per thread and merged once, so the lock does not disturb the
      // requests being timed.
      std::lock_guard lock(mutex);
      readLatency.insert(readLatency.end(), mine.begin(), mine.end());
    });
  }
  for (auto& t : clients) t.join();
  const double readSeconds = std::chrono::duration<double>(Clock::now() - readStart).count();

  json summary = {
      {"clients", o.clients},
      {"posts", o.posts},
      {"tampered", std::count_if(samples.begin(), samples.end(), [](const Sample& s) { return s.tampered; })},
      {"wrongAnswers", wrong.load()},
      {"failedRequests", failed.load()},
      {"postSeconds", postSeconds},
      {"postsPerSecond", o.posts / postSeconds},
      {"postP50ms", percentile(postLatency, 0.5)},
      {"postP99ms", percentile(postLatency, 0.99)},
      {"reads", o.reads},
      {"readsPerSecond", o.reads / readSeconds},
      {"readP50ms", percentile(readLatency, 0.5)},
      {"readP99ms", percentile(readLatency, 0.99)}};
  // JSON object keys are text, so the status codes are converted.
  json byStatus = json::object();
  for (const auto& [status, count] : statuses) byStatus[std::to_string(status)] = count;
  summary["statuses"] = byStatus;
  std::printf("%s\n", summary.dump().c_str());
  // Scripts can rely on the exit code: 0 needs every verdict right and every request answered as
  // expected, while 2 is kept for bad arguments or an empty run directory.
  return wrong == 0 && failed == 0 ? 0 : 1;
}
