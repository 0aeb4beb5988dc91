/*
 * Keeps runs as files in a folder and posts them to the board from one background thread. submit()
 * writes a file and raises a flag; the thread wakes, lists the folder, posts file after file and
 * removes each one that got a final answer. The folder itself is the queue, so the mutex guards
 * just the two flags and the notices. File and network work is done without holding it, so a slow
 * post does not block submit() or takeNotices().
 */
#include "board/BoardClient.h"

#include <httplib.h>
#include <openssl/rand.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "board/Base64.h"
#include "board/PlayerKey.h"
#include "engine/base/Log.h"

namespace board {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr auto kLongestWait = std::chrono::minutes(5);

std::string randomBytes(size_t n) {
  std::string bytes(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(n)) != 1)
    throw std::runtime_error("no random bytes");
  return bytes;
}

// A folder that cannot be opened gives an empty list instead of an exception.
std::vector<fs::path> waiting(const std::string& outbox) {
  std::vector<fs::path> runs;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(outbox, error))
    if (entry.path().extension() == ".run") runs.push_back(entry.path());
  // Oldest first: the names start with the time they were queued.
  std::sort(runs.begin(), runs.end());
  return runs;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<httplib::Client> connect(const std::string& url) {
  auto client = std::make_unique<httplib::Client>(url);
  client->set_connection_timeout(5, 0);
  client->set_read_timeout(15, 0);
  return client;
}

}  // namespace

// Of the 34 bytes, 32 become the key (43 characters without padding) and two pick the name: 0x30
// 0x39 is 12345, and % 10000 makes it Driver2345.
BoardIdentity BoardIdentity::make() {
  const std::string bytes = randomBytes(34);
  const unsigned digits = (static_cast<unsigned char>(bytes[32]) << 8 | static_cast<unsigned char>(bytes[33])) % 10000;
  char name[16];
  std::snprintf(name, sizeof name, "Driver%04u", digits);
  return {name, encodeBase64Url(bytes.substr(0, 32))};
}

BoardClient::BoardClient(std::string url, std::string outbox, BoardIdentity identity,
                         std::chrono::milliseconds firstRetry)
    : url_(std::move(url)), outbox_(std::move(outbox)), identity_(std::move(identity)), firstRetry_(firstRetry) {
  std::error_code error;
  fs::create_directories(outbox_, error);
  if (error) engine::logWarning("board: cannot make the outbox %s: %s", outbox_.c_str(), error.message().c_str());
  // A run cut off while it was being queued (the game stopped) was never handed over.
  for (const auto& entry : fs::directory_iterator(outbox_, error))
    if (entry.path().extension() == ".part") fs::remove(entry.path(), error);
  // The connection comes before the thread, which may use poster_ as soon as it starts.
  poster_ = connect(url_);
  thread_ = std::thread([this] { work(); });
}

BoardClient::~BoardClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The flag is already set, so the thread sees it when the stopped post returns. The mutex has to
  // be free by now, since the thread needs it to finish.
  poster_->stop();
  wake_.notify_all();
  thread_.join();
}

bool BoardClient::submit(const std::string& runFile) {
  // Written whole under a temporary name, then renamed: the thread never posts half a file.
  const auto queued = std::chrono::system_clock::now().time_since_epoch().count();
  // The leading clock count makes text order the order in time, which waiting() relies on; the
  // hash piece tells apart different runs queued at the same tick.
  const fs::path name = fs::path(outbox_) / (std::to_string(queued) + "-" + sha256Hex(runFile).substr(0, 16) + ".run");
  const fs::path partial = fs::path(name).replace_extension(".part");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << runFile;
    if (!out.flush()) {
      engine::logWarning("board: cannot queue a run in %s", outbox_.c_str());
      std::error_code ignored;
      fs::remove(partial, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(partial, name, error);
  if (error) {
    engine::logWarning("board: cannot queue a run in %s: %s", outbox_.c_str(), error.message().c_str());
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    submitted_ = true;
  }
  wake_.notify_all();
  return true;
}

std::vector<std::string> BoardClient::takeNotices() {
  std::lock_guard lock(mutex_);
  return std::exchange(notices_, {});
}

size_t BoardClient::pending() const { return waiting(outbox_).size(); }

BoardClient::Outcome BoardClient::post(const std::string& runFile, int& retryAfter) {
  const json body = {{"player", identity_.name}, {"key", identity_.key}, {"run", encodeBase64Url(runFile)}};
  const auto res = poster_->Post("/runs", body.dump(), "application/json");
  if (!res) return Outcome::Later;
  if (res->status == 200 || res->status == 201) return Outcome::Taken;
  if (res->status == 429 || res->status >= 500) {
    // A missing header reads as an empty text and gives 0, which leaves the delay to work()'s own
    // wait.
    retryAfter = std::atoi(res->get_header_value("Retry-After").c_str());
    return Outcome::Later;
  }
  const json reply = json::parse(res->body, nullptr, false);
  std::string why = reply.is_object() ? reply.value("reason", reply.value("error", "")) : "";
  if (why.empty()) why = "status " + std::to_string(res->status);
  engine::logInfo("board: the board refused a run: %s", why.c_str());
  std::lock_guard lock(mutex_);
  notices_.push_back(res->status == 403 ? "The name " + identity_.name + " belongs to another player on the board"
                                        : "The board refused your run: " + why);
  return Outcome::Refused;
}

void BoardClient::work() {
  auto wait = firstRetry_;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Cleared before the folder is listed, not after: a run submitted during the pass sets it
    // again, and the wait below ends at once.
    submitted_ = false;
    lock.unlock();
    bool later = false;
    int retryAfter = 0;
    for (const fs::path& run : waiting(outbox_)) {
      // The lock lasts for this check only; post() takes the same mutex to add a notice.
      if (std::lock_guard stop(mutex_); stopping_) break;
      const Outcome outcome = post(readFile(run), retryAfter);
      if (outcome == Outcome::Later) {
        later = true;
        break;
      }
      std::error_code ignored;
      fs::remove(run, ignored);
      wait = firstRetry_;
    }
    lock.lock();
    if (stopping_) break;
    if (later) {
      // The longer of the two waits counts. With wait at 5 s and a Retry-After of 30 it sleeps up
      // to 30 s, then wait becomes 10 s; without the header the delays run 5, 10, 20, 40, 80, 160,
      // 300 s.
      const auto delay = std::max<std::chrono::milliseconds>(wait, std::chrono::seconds(retryAfter));
      wake_.wait_for(lock, delay, [this] { return stopping_ || submitted_; });
      wait = std::min<std::chrono::milliseconds>(wait * 2, kLongestWait);
    } else {
      wake_.wait(lock, [this] { return stopping_ || submitted_; });
    }
  }
}

}  // namespace board
