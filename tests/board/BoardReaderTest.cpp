/*
 * Asks a served board for track pages and single runs through BoardReader. A fetch returns at once
 * and its callback runs from a later deliver(), so the helpers call deliver() in a loop that
 * stands in for the game's frames. The second test covers a board that has gone and a socket that
 * accepts connections but never replies.
 */
#include "board/BoardReader.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ServedBoard.h"
#include "board/Base64.h"

namespace board {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The key is the name's first letter repeated, so players in one test need different first letters
// to have different keys. A failed ASSERT leaves only this helper; the calling test goes on.
void post(test::ServedBoard& board, const std::string& player, const std::string& run) {
  const std::string body =
      json{{"player", player}, {"key", std::string(43, player[0])}, {"run", encodeBase64Url(run)}}.dump();
  const auto res = board.client->Post("/runs", body, "application/json");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 201) << res->body;
}

// Steps "frames" until the reader has answered.
OnlineBoardPage pageOf(BoardReader& reader, const std::string& world) {
  std::optional<OnlineBoardPage> answer;
  reader.fetchTrack(world, [&](const OnlineBoardPage& page) { answer = page; });
  // Gives up after 3000 frames of at least 2 ms, about six seconds.
  for (int frame = 0; frame < 3000 && !answer; ++frame) {
    reader.deliver();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_TRUE(answer) << "no answer for " << world;
  return answer.value_or(OnlineBoardPage{});
}

std::optional<std::string> runOf(BoardReader& reader, int64_t id) {
  // The outer optional is empty until the callback has run, the inner one when the board has no
  // such run, so a missing run ends the wait too.
  std::optional<std::optional<std::string>> answer;
  reader.fetchRun(id, [&](const std::optional<std::string>& run) { answer = run; });
  for (int frame = 0; frame < 3000 && !answer; ++frame) {
    reader.deliver();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_TRUE(answer);
  return answer.value_or(std::nullopt);
}

TEST(BoardReaderTest, ATracksTopTenTheOwnLineAndARunComeFromTheBoard) {
  test::ServedBoard board;
  // Eleven players on 0_3, the slowest of them the reader's own; none on 0_4.
  for (int i = 0; i < 11; ++i)
    post(board, std::string(1, static_cast<char>('A' + i)) + "nn",
         "0_3 " + std::to_string(1 + i % 3) + " " + std::to_string(40 + i) + ".5");
  // The loop above posted Ann to Knn with times from 40.5 to 50.5, so Knn is eleventh and can only
  // appear as the page's own line.
  BoardReader reader(board.url(), "Knn");

  const OnlineBoardPage page = pageOf(reader, "0_3");
  EXPECT_TRUE(page.reached);
  EXPECT_EQ(page.world, "0_3");
  ASSERT_EQ(page.top.size(), 10u);
  EXPECT_EQ(page.top[0].rank, 1);
  EXPECT_EQ(page.top[0].player, "Ann");
  EXPECT_EQ(page.top[0].truck, 1);
  EXPECT_DOUBLE_EQ(page.top[0].raceTime, 40.5);
  EXPECT_EQ(page.top[0].date.size(), 10u) << page.top[0].date;  // the day, YYYY-MM-DD
  EXPECT_EQ(page.top[9].player, "Jnn");
  ASSERT_TRUE(page.own);
  EXPECT_EQ(page.own->rank, 11);
  EXPECT_DOUBLE_EQ(page.own->raceTime, 50.5);

  // The second place is i = 1: truck 1 + 1 % 3 = 2 and time 41.5, returned as the exact text that
  // was posted.
  EXPECT_EQ(runOf(reader, page.top[1].runId), "0_3 2 41.5");
  EXPECT_EQ(runOf(reader, 999999), std::nullopt);

  const OnlineBoardPage empty = pageOf(reader, "0_4");
  // A track without runs still counts as reached, which tells it apart from a board that did not
  // answer.
  EXPECT_TRUE(empty.reached);
  EXPECT_TRUE(empty.top.empty());
  EXPECT_FALSE(empty.own);
}

TEST(BoardReaderTest, ABoardThatIsGoneAnswersUnreachedAndOneThatStallsHoldsNobody) {
  int port = 0;
  {
    test::ServedBoard board;
    port = board.server->port();
  }
  BoardReader gone("http://127.0.0.1:" + std::to_string(port), "Ann");
  const OnlineBoardPage page = pageOf(gone, "0_3");
  EXPECT_FALSE(page.reached);
  EXPECT_TRUE(page.top.empty());

  // A socket that takes connections and never answers: asking returns at once, the frames go on
  // with nothing to deliver, and the reader can still be dropped mid-read.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // The braces leave the port at zero, so the system picks a free one and getsockname reads it
  // back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The kernel completes connections from the backlog without an accept call, so the reader
  // connects and then waits for a reply.
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  {
    // This scope destroys the reader while the listener is still open, so closing the socket
    // cannot be what ends its read.
    BoardReader stalled("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)), "Ann");
    bool answered = false;
    stalled.fetchTrack("0_3", [&](const OnlineBoardPage&) { answered = true; });
    for (int frame = 0; frame < 20; ++frame) {
      stalled.deliver();
      std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(answered);
  }
  ::close(listener);
}

}  // namespace
}  // namespace board
