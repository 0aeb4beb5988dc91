/*
 * Talks to the board's server with a real HTTP client to check status codes, headers, query
 * strings and the body limit. The first test stores one run and reads it back as a list entry, a
 * rank and a file, so its later requests depend on that first post.
 */
#include "board/BoardHttpServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ServedBoard.h"
#include "board/Base64.h"

namespace board {
namespace {

using nlohmann::json;

using test::ServedBoard;

TEST(BoardHttpServerTest, ServesTheApiOverHttp) {
  BoardLimits limits;
  // With one post a minute per key, sending the same body twice is enough to get a 429.
  limits.postsPerKeyPerMinute = 1;
  ServedBoard s(limits);
  const std::string body =
      json{{"player", "Ann"}, {"key", std::string(43, 'k')}, {"run", encodeBase64Url("0_2 3 51.25")}}.dump();
  const auto posted = s.client->Post("/runs", body, "application/json");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 201) << posted->body;
  EXPECT_EQ(posted->get_header_value("Content-Type"), "application/json");
  const int64_t id = json::parse(posted->body)["id"];

  const auto limited = s.client->Post("/runs", body, "application/json");
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->status, 429);
  EXPECT_FALSE(limited->get_header_value("Retry-After").empty());

  const auto top = s.client->Get("/tracks/0_2/top?limit=3");
  ASSERT_TRUE(top);
  EXPECT_EQ(json::parse(top->body)["entries"][0]["player"], "Ann");
  const auto rank = s.client->Get("/tracks/0_2/rank?player=Ann");
  ASSERT_TRUE(rank);
  EXPECT_EQ(json::parse(rank->body)["rank"], 1);
  const auto file = s.client->Get("/runs/" + std::to_string(id));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->body, "0_2 3 51.25");
  // Percent-decoded, this name is Ann followed by a quote, so it is answered 400 as malformed, not
  // 404 as unknown.
  const auto missing = s.client->Get("/tracks/0_2/rank?player=%41nn%27");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 400);
}

TEST(BoardHttpServerTest, ABodyPastTheLimitIsRefusedBeforeItIsRead) {
  BoardHttpOptions options;
  options.maxBodyBytes = 1000;
  // The body is five times the limit, and the health request afterwards shows the server still
  // answers this client.
  ServedBoard s({}, options);
  const auto big = s.client->Post("/runs", std::string(5000, 'x'), "application/json");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  EXPECT_EQ(s.client->Get("/health")->status, 200);
}

}  // namespace
}  // namespace board
