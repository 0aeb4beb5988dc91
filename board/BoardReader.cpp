/*
 * Fetches leaderboard pages and run files on one background thread. fetchTrack() and fetchRun()
 * queue a request with its callback; work() takes requests in order, does the network call without
 * the lock and stores the answer; deliver() then runs the callbacks on the thread that calls it.
 * The mutex guards both queues and the stop flag. Requests and answers left at destruction are
 * dropped without a callback.
 */
#include "board/BoardReader.h"

#include <httplib.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "player/OnlineBoardReply.h"

namespace board {

BoardReader::BoardReader(std::string url, std::string playerName)
    : playerName_(std::move(playerName)), client_(std::make_unique<httplib::Client>(url)) {
  // A list is worth a few seconds of waiting, not more: the screen says "loading" meanwhile.
  client_->set_connection_timeout(4, 0);
  client_->set_read_timeout(8, 0);
  thread_ = std::thread([this] { work(); });
}

BoardReader::~BoardReader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Comes after the flag is set, so a read cut short is followed by the thread's exit and not by
  // the next request.
  client_->stop();
  wake_.notify_all();
  thread_.join();
}

void BoardReader::fetchTrack(const std::string& world, PageAnswer done) {
  std::lock_guard lock(mutex_);
  // Which callback is set tells work() and deliver() the kind of request.
  requests_.push_back({world, 0, std::move(done), {}});
  wake_.notify_all();
}

void BoardReader::fetchRun(int64_t runId, RunAnswer done) {
  std::lock_guard lock(mutex_);
  requests_.push_back({{}, runId, {}, std::move(done)});
  wake_.notify_all();
}

void BoardReader::deliver() {
  std::vector<Answer> ready;
  {
    std::lock_guard lock(mutex_);
    if (answers_.empty()) return;
    // Swapped out whole: answers that come in while the callbacks run wait for the next call.
    ready.swap(answers_);
  }
  // An answer may start a new request or close its screen: the lock is not held here.
  for (Answer& answer : ready) {
    if (answer.request.page) answer.request.page(answer.page);
    if (answer.request.run) answer.request.run(answer.runFile);
  }
}

void BoardReader::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
    if (stopping_) return;
    Answer answer{std::move(requests_.front()), {}, {}};
    requests_.pop_front();
    lock.unlock();
    if (answer.request.page)
      answer.page = readPage(answer.request.world);
    else
      answer.runFile = readRun(answer.request.runId);
    lock.lock();
    answers_.push_back(std::move(answer));
  }
}

OnlineBoardPage BoardReader::readPage(const std::string& world) {
  OnlineBoardPage page;
  page.world = world;
  const auto top = client_->Get("/tracks/" + world + "/top?limit=10");
  if (!top || top->status != 200) {
    engine::logInfo("board: no list of %s from the board (%s)", world.c_str(),
                    top ? ("status " + std::to_string(top->status)).c_str() : httplib::to_string(top.error()).c_str());
    return page;
  }
  auto entries = onlineboardreply::parseTop(top->body);
  if (!entries) {
    engine::logWarning("board: the board's list of %s is not one", world.c_str());
    return page;
  }
  page.top = std::move(*entries);
  // Set only once the list has been parsed, so a failed read can be told from a track with an
  // empty list.
  page.reached = true;
  // 404: the player has no run there yet. Anything else leaves the line out too; the list stands.
  const auto own =
      client_->Get("/tracks/" + world + "/rank", httplib::Params{{"player", playerName_}}, httplib::Headers{});
  if (own && own->status == 200) page.own = onlineboardreply::parseEntry(own->body);
  return page;
}

std::optional<std::string> BoardReader::readRun(int64_t runId) {
  const auto res = client_->Get("/runs/" + std::to_string(runId));
  // No answer at all and an error status look the same to the owner: an empty optional.
  if (!res || res->status != 200) {
    engine::logInfo("board: run %lld could not be fetched", static_cast<long long>(runId));
    return std::nullopt;
  }
  return res->body;
}

}  // namespace board
