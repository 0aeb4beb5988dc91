/*
 * Passes requests straight to BoardService::handle, with no HTTP in between, and runs each test on
 * both an SQLite and a Postgres store. Posted runs go through a verification queue whose workers
 * use a fake checker, and the tests then read the stored result back through GET requests. One
 * test swaps in a checker that blocks on a gate, to hold the queue full while another post
 * arrives.
 */
#include "board/BoardService.h"

#include <condition_variable>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BoardTestSupport.h"
#include "board/Base64.h"
#include "board/VerificationQueue.h"

namespace board {
namespace {

using nlohmann::json;
using test::FakeRunChecker;
using test::StoreKind;
using test::TestStore;

// The keys need parentheses: with braces, 43 and 'A' would become a string of two characters.
const std::string kAnn = "Ann", kAnnKey(43, 'A'), kBee = "Bee", kBeeKey(43, 'B');

std::string postBody(const std::string& player, const std::string& key, const std::string& run) {
  return json{{"player", player}, {"key", key}, {"run", encodeBase64Url(run)}}.dump();
}

// Takes a factory for checkers instead of a checker, so a test can supply its own kind and keep
// hold of the state they share.
struct Board {
  explicit Board(
      StoreKind kind, BoardLimits limits = {},
      VerificationQueue::MakeChecker make = [] { return std::make_unique<FakeRunChecker>(); }, int workers = 2,
      size_t capacity = 8)
      : t(kind), queue(make, workers, capacity, std::chrono::milliseconds(1000)), service(*t.store, queue, limits) {}

  // Posts share one address unless a test names another, so they all count towards the same limit
  // per address.
  BoardResponse post(const std::string& body, const std::string& address = "127.0.0.1") {
    return service.handle({"POST", "/runs", {}, body, address});
  }
  BoardResponse post(const std::string& player, const std::string& key, const std::string& run) {
    return post(postBody(player, key, run));
  }
  BoardResponse get(const std::string& path, std::map<std::string, std::string> query = {}) {
    return service.handle({"GET", path, std::move(query), "", "127.0.0.1"});
  }

  // Members are built in this order and destroyed in reverse, so the store and the queue exist
  // before the service that is built on them and outlast it.
  TestStore t;
  VerificationQueue queue;
  BoardService service;
};

class BoardServiceTest : public ::testing::TestWithParam<StoreKind> {};

TEST_P(BoardServiceTest, AVerifiedRunIsStoredRankedListedAndServed) {
  Board b(GetParam());
  // The slower run goes in first, so Ann's has to take first place from a run already stored.
  const BoardResponse slow = b.post(kBee, kBeeKey, "0_3 1 47.5");
  ASSERT_EQ(slow.status, 201) << slow.body;
  const BoardResponse posted = b.post(kAnn, kAnnKey, "0_3 4 43.2171");
  ASSERT_EQ(posted.status, 201) << posted.body;
  const json reply = json::parse(posted.body);
  EXPECT_EQ(reply["rank"], 1);
  EXPECT_EQ(reply["world"], "0_3");
  EXPECT_EQ(reply["truck"], 4);
  // The time is reported in thousandths, 43.2171 as 43.217, while the run file below keeps the
  // posted text.
  EXPECT_DOUBLE_EQ(reply["raceTime"].get<double>(), 43.217);
  EXPECT_EQ(reply["personalBest"], true);
  // Posting the same run again (a client retrying after a lost reply) gives the same run.
  const BoardResponse again = b.post(kAnn, kAnnKey, "0_3 4 43.2171");
  // The status tells a repeat from a new run: 201 the first time, 200 with the same id after that.
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(json::parse(again.body)["id"], reply["id"]);

  const json top = json::parse(b.get("/tracks/0_3/top", {{"limit", "5"}}).body);
  ASSERT_EQ(top["entries"].size(), 2u);
  EXPECT_EQ(top["entries"][0]["player"], "Ann");
  EXPECT_EQ(top["entries"][0]["runId"], reply["id"]);
  EXPECT_EQ(top["entries"][1]["player"], "Bee");
  EXPECT_EQ(top["entries"][1]["rank"], 2);
  EXPECT_EQ(top["entries"][1]["date"].get<std::string>().size(), 20u);

  const BoardResponse rank = b.get("/tracks/0_3/rank", {{"player", "bee"}});
  ASSERT_EQ(rank.status, 200);
  EXPECT_EQ(json::parse(rank.body)["rank"], 2);
  EXPECT_EQ(json::parse(rank.body)["of"], 2);

  const BoardResponse file = b.get("/runs/" + std::to_string(reply["id"].get<int64_t>()));
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.contentType, "application/octet-stream");
  EXPECT_EQ(file.body, "0_3 4 43.2171");
}

TEST_P(BoardServiceTest, BadRequestsAreRefusedWithTheirStatusAndStoreNothing) {
  BoardLimits limits;
  // The two limits can be hit separately: the oversized run is 9 + 100 = 109 bytes, about 146
  // characters in base64, so its body stays under 400. The oversized body is one byte past its
  // limit.
  limits.maxRunBytes = 100;
  limits.maxBodyBytes = 400;
  Board b(GetParam(), limits);
  // This run gives later cases something to meet: ANN is a taken name in other letters, and the
  // rank of Nobody is asked on a track that has a ranking.
  ASSERT_EQ(b.post(kAnn, kAnnKey, "0_1 1 30").status, 201);
  struct Case {
    const char* what;
    BoardResponse response;
    int status;
  };
  // The requests run while this array is being built, from top to bottom, and the loop below only
  // compares the answers. The default limits per minute must leave room for all these posts from
  // one address.
  const Case cases[] = {
      {"not JSON", b.post("{\"player\":"), 400},
      {"not an object", b.post("[1,2]"), 400},
      {"a number for a name", b.post(R"({"player":7,"key":"x","run":"eA"})"), 400},
      {"no run", b.post(json{{"player", kBee}, {"key", kBeeKey}}.dump()), 400},
      {"a bad name", b.post("B e", kBeeKey, "0_3 1 40"), 400},
      {"a short key", b.post(kBee, "short", "0_3 1 40"), 400},
      {"not base64", b.post(json{{"player", kBee}, {"key", kBeeKey}, {"run", "%%%"}}.dump()), 400},
      {"an empty run", b.post(kBee, kBeeKey, ""), 400},
      {"a run too large", b.post(kBee, kBeeKey, "0_3 1 40 " + std::string(100, 'x')), 413},
      {"a body too large", b.post(std::string(401, ' ')), 413},
      {"a tampered run", b.post(kBee, kBeeKey, "0_3 1 40 tampered"), 422},
      {"not a run at all", b.post(kBee, kBeeKey, "hello"), 422},
      {"a run on no track", b.post(kBee, kBeeKey, "../x 1 40"), 422},
      {"another's name", b.post("ANN", kBeeKey, "0_3 1 20"), 403},
      {"no such path", b.get("/tracks/0_3"), 404},
      {"a doubled slash", b.get("//runs"), 404},
      {"a wrong method", b.service.handle({"DELETE", "/runs/1", {}, "", "127.0.0.1"}), 405},
      {"a run fetched by GET /runs", b.get("/runs"), 405},
      {"a method that is not UTF-8", b.service.handle({"GE\x8cT", "/runs/1", {}, "", "127.0.0.1"}), 405},
      {"a limit too high", b.get("/tracks/0_3/top", {{"limit", "101"}}), 400},
      {"a limit not a number", b.get("/tracks/0_3/top", {{"limit", "5; DROP"}}), 400},
      {"a bad track", b.get("/tracks/0'3/top"), 400},
      {"rank without a player", b.get("/tracks/0_1/rank"), 400},
      {"rank of nobody", b.get("/tracks/0_1/rank", {{"player", "Nobody"}}), 404},
      {"a run id not a number", b.get("/runs/1x"), 404},
      {"a run that is not there", b.get("/runs/999"), 404},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.response.status, c.status) << c.what << ": " << c.response.body;
    // With exceptions turned off, a body that is not JSON parses to a discarded value that
    // contains nothing, so the case fails without ending the test.
    EXPECT_TRUE(json::parse(c.response.body, nullptr, false).contains("error")) << c.what;
  }
  const BoardResponse tampered = b.post(kBee, kBeeKey, "0_3 1 40 tampered");
  EXPECT_EQ(json::parse(tampered.body)["reason"], "the inputs do not reach the claimed time");
  // Every refused run that names a valid track names 0_3, so that list must be empty, while 0_1
  // keeps its single run.
  const json top = json::parse(b.get("/tracks/0_3/top").body);
  EXPECT_TRUE(top["entries"].empty()) << top;
  EXPECT_EQ(json::parse(b.get("/tracks/0_1/top").body)["entries"].size(), 1u);
}

TEST_P(BoardServiceTest, SubmissionsPastTheLimitsAreRefusedWithWhenToComeBack) {
  BoardLimits limits;
  limits.postsPerKeyPerMinute = 2;
  limits.postsPerAddressPerMinute = 4;
  Board b(GetParam(), limits);
  EXPECT_EQ(b.post(kAnn, kAnnKey, "0_1 1 30").status, 201);
  EXPECT_EQ(b.post(kAnn, kAnnKey, "0_1 1 29").status, 201);
  const BoardResponse perKey = b.post(kAnn, kAnnKey, "0_1 1 28");
  EXPECT_EQ(perKey.status, 429);
  EXPECT_GT(perKey.retryAfter, 0);
  EXPECT_EQ(b.post(kBee, kBeeKey, "0_1 1 27").status, 201);
  // Refused posts count towards the address: Ann's three and Bee's one use up the four, so Cid is
  // turned away although his key is new.
  EXPECT_EQ(b.post("Cid", std::string(40, 'c'), "0_1 1 26").status, 429);  // the address's fifth
  EXPECT_EQ(b.post(postBody("Cid", std::string(40, 'c'), "0_1 1 26"), "10.0.0.2").status, 201);
}

// A verifier that holds every run until released, to fill the queue.
class HeldVerifier final : public RunChecker {
public:
  // The gate lives outside the verifiers because the queue creates them and the test cannot reach
  // them. Its mutex guards both open and waiting.
  struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    int waiting = 0;
  };
  explicit HeldVerifier(Gate& gate) : gate_(gate) {}
  RunVerdict verify(std::string_view run, std::chrono::milliseconds budget) override {
    std::unique_lock lock(gate_.mutex);
    ++gate_.waiting;
    gate_.cv.notify_all();
    // The gate is never closed again, so runs that arrive after the release pass straight through.
    gate_.cv.wait(lock, [&] { return gate_.open; });
    // The throw comes after the wait, so this run first fills its place in the queue and fails
    // only once released.
    if (run == "throw") throw std::runtime_error("the simulator broke");
    return FakeRunChecker().verify(run, budget);
  }

private:
  Gate& gate_;
};

TEST_P(BoardServiceTest, AFullVerificationQueueRefusesAtOnceAndAFailingVerifierStoresNothing) {
  HeldVerifier::Gate gate;
  // One worker and one waiting place mean that two posts fill the queue. The gate is declared
  // before the board, so it outlives the workers that use it.
  Board b(
      GetParam(), {}, [&] { return std::make_unique<HeldVerifier>(gate); }, 1, 1);
  // One run in the worker, one waiting: the third finds the queue full.
  std::thread first([&] { EXPECT_EQ(b.post(kAnn, kAnnKey, "0_1 1 30").status, 201); });
  {
    std::unique_lock lock(gate.mutex);
    // The second post may start only when the worker holds Ann's run; otherwise Ann's could still
    // be in the single waiting place and Bee's would be refused.
    gate.cv.wait(lock, [&] { return gate.waiting == 1; });
  }
  std::thread second([&] { EXPECT_EQ(b.post(kBee, kBeeKey, "throw").status, 500); });
  while (b.queue.waiting() < 1) std::this_thread::yield();
  // This post runs on the test's own thread with the gate still closed, so if it waited for a free
  // place instead of returning, the test would hang.
  const BoardResponse full = b.post("Cid", std::string(40, 'c'), "0_1 1 20");
  EXPECT_EQ(full.status, 503);
  EXPECT_GT(full.retryAfter, 0);
  {
    std::lock_guard lock(gate.mutex);
    // Set under the mutex, so a verifier that has just found the gate closed cannot miss the
    // notification.
    gate.open = true;
  }
  gate.cv.notify_all();
  // Both posts have been answered once the threads are joined, so the reads below see their final
  // effect.
  first.join();
  second.join();
  EXPECT_EQ(json::parse(b.get("/tracks/0_1/top").body)["entries"].size(), 1u);
  // Bee's only run made the verifier throw, so no rank exists under that name.
  EXPECT_EQ(b.get("/tracks/0_1/rank", {{"player", kBee}}).status, 404);
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardServiceTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         test::storeName);

}  // namespace
}  // namespace board
