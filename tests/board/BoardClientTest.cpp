/*
 * Submits runs through BoardClient to a board served on a local port and reads the results back
 * over plain HTTP. A submitted run goes into an outbox file and is sent in the background, so the
 * tests poll pending() until it reaches zero. Only then do they look at the board's ranking and at
 * the notices, which is where refusals show up.
 */
#include "board/BoardClient.h"

#include <gtest/gtest.h>

#include "ServedBoard.h"
#include "board/PlayerKey.h"
#include "player/OnlineBoardReply.h"

namespace board {
namespace {

using namespace std::chrono_literals;

// Waits at least five seconds in steps of 5 ms before giving up; the check after the loop catches
// a condition that came true during the last sleep.
template <typename Condition>
bool eventually(Condition condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return condition();
}

std::vector<OnlineBoardEntry> topOf(test::ServedBoard& board, const std::string& world) {
  const auto res = board.client->Get("/tracks/" + world + "/top");
  return res ? onlineboardreply::parseTop(res->body).value_or(std::vector<OnlineBoardEntry>{})
             : std::vector<OnlineBoardEntry>{};
}

const BoardIdentity kAnn{"Ann", std::string(43, 'a')};

TEST(BoardClientTest, RunsWaitInTheOutboxWhileTheBoardIsAwayAndAcrossARestart) {
  test::ServedBoard board;
  const std::string url = board.url();
  // The port is read before the stop, so the board can come back at the address both clients are
  // given.
  const int port = board.server->port();
  kestro::test::TempDir dir;
  const std::string outbox = (dir.path() / "outbox").string();
  board.stop();
  {
    // The scope ends this client with both runs unsent; the next one gets the same outbox path and
    // must find them there.
    BoardClient client(url, outbox, kAnn, 20ms);
    EXPECT_TRUE(client.submit("0_3 1 44.5"));
    EXPECT_TRUE(client.submit("0_4 1 50"));
    std::this_thread::sleep_for(60ms);  // a few tries against nobody
    EXPECT_EQ(client.pending(), 2u);
  }
  BoardClient client(url, outbox, kAnn, 20ms);
  board.start(port);
  EXPECT_TRUE(eventually([&] { return client.pending() == 0; }));
  const auto top = topOf(board, "0_3");
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].player, "Ann");
  EXPECT_DOUBLE_EQ(top[0].raceTime, 44.5);
  EXPECT_EQ(board.client->Get("/runs/" + std::to_string(top[0].runId))->body, "0_3 1 44.5");
  EXPECT_EQ(topOf(board, "0_4").size(), 1u);
  EXPECT_TRUE(client.takeNotices().empty());
}

TEST(BoardClientTest, ARefusedRunIsDroppedWithANotice) {
  test::ServedBoard board;
  kestro::test::TempDir dir;
  BoardClient ann(board.url(), (dir.path() / "a").string(), kAnn, 20ms);
  ann.submit("0_3 1 44.5 tampered");
  EXPECT_TRUE(eventually([&] { return ann.pending() == 0; }));
  EXPECT_EQ(ann.takeNotices(),
            std::vector<std::string>{"The board refused your run: the inputs do not reach the claimed time"});
  ann.submit("0_3 1 44.5");
  EXPECT_TRUE(eventually([&] { return ann.pending() == 0; }));

  // This name differs from Ann's only in case and comes with another key. Its 40 would beat 44.5,
  // so the top time below shows it was not stored.
  BoardClient impostor(board.url(), (dir.path() / "b").string(), {"ann", std::string(43, 'b')}, 20ms);
  impostor.submit("0_3 1 40");
  EXPECT_TRUE(eventually([&] { return impostor.pending() == 0; }));
  EXPECT_EQ(impostor.takeNotices(), std::vector<std::string>{"The name ann belongs to another player on the board"});
  EXPECT_EQ(topOf(board, "0_3").at(0).raceTime, 44.5);
}

TEST(BoardClientTest, AFreshIdentityIsAValidNameAndAStrongKey) {
  const BoardIdentity a = BoardIdentity::make(), b = BoardIdentity::make();
  EXPECT_TRUE(isValidPlayerName(a.name)) << a.name;
  EXPECT_TRUE(isValidPlayerKey(a.key)) << a.key;
  EXPECT_EQ(a.key.size(), 43u);
  EXPECT_NE(a.key, b.key);
}

}  // namespace
}  // namespace board
