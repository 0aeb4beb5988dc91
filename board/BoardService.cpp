/*
 * Answers the board's requests apart from any HTTP library: handle() splits the path, picks a
 * method and returns a JSON or file response. A submission goes through postRun(), which checks
 * size, rate, form and the right to the name, then waits for the VerificationQueue's verdict and
 * only then writes to the BoardStore. The reads go straight to the store. The world, truck and
 * time that are stored come from the verdict, not from fields the client sent.
 */
#include "board/BoardService.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

#include "board/Base64.h"
#include "board/BoardStore.h"
#include "board/PlayerKey.h"
#include "board/VerificationQueue.h"
#include "engine/base/Log.h"

namespace board {

namespace {

using nlohmann::json;

// Texts a client sent (a method, a path) may be any bytes: they are replaced, not refused, when dumped.
BoardResponse reply(int status, const json& body) {
  return {status, "application/json", body.dump(-1, ' ', false, json::error_handler_t::replace), 0};
}

// Logs the reason and sends the same text to the client. A retryAfter of 0 means no Retry-After
// header.
BoardResponse refuse(int status, const std::string& why, const BoardRequest& request, int retryAfter = 0) {
  engine::logInfo("board: %s %s from %s refused with %d: %s", request.method.c_str(), request.path.c_str(),
                  request.remoteAddress.c_str(), status, why.c_str());
  BoardResponse response = reply(status, json{{"error", why}});
  response.retryAfter = retryAfter;
  return response;
}

std::string isoDate(int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

json entryJson(const BoardEntry& e) {
  return json{{"rank", e.rank},   {"player", e.player},
              {"truck", e.truck}, {"raceTime", e.raceTimeMs / 1000.0},
              {"runId", e.runId}, {"date", isoDate(e.submittedAt)}};
}

// Accepts a plain decimal number with nothing around it: "10x", " 10" and "+10" are refused, and
// so is a value that does not fit 64 bits. A minus sign passes, so callers check the range.
std::optional<int64_t> parseInteger(const std::string& text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "/tracks/0_3/top" -> {"tracks", "0_3", "top"}; empty pieces (a doubled or trailing slash) stay.
std::vector<std::string> pieces(const std::string& path) {
  std::vector<std::string> out;
  if (path.empty() || path[0] != '/') return out;
  size_t start = 1;
  for (;;) {
    const size_t slash = path.find('/', start);
    out.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

int64_t systemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// now supplies the date stored with a run, from the system clock when none is passed. The rate
// limiters do not use it; they get RateLimiter::Clock's time.
BoardService::BoardService(BoardStore& store, VerificationQueue& queue, const BoardLimits& limits, Now now)
    : store_(store),
      queue_(queue),
      limits_(limits),
      now_(now ? std::move(now) : Now(systemNow)),
      perKey_(limits.postsPerKeyPerMinute),
      perAddress_(limits.postsPerAddressPerMinute) {}

// Static, so a connection over the limit can be answered without the store or the queue.
BoardResponse BoardService::busy() {
  BoardResponse response = reply(503, json{{"error", "the board is at its connection limit"}});
  response.retryAfter = 2;
  return response;
}

BoardResponse BoardService::handle(const BoardRequest& request) {
  const std::vector<std::string> at = pieces(request.path);
  const bool get = request.method == "GET" || request.method == "HEAD";
  // Called with false it makes the 405. The method is checked only after the path has matched, so
  // an unknown path is a 404 whatever the method.
  const auto method = [&](bool allowed) {
    return allowed ? BoardResponse{} : refuse(405, "method " + request.method + " is not allowed here", request);
  };
  try {
    if (at.size() == 1 && at[0] == "runs") return request.method == "POST" ? postRun(request) : method(false);
    if (at.size() == 2 && at[0] == "runs") return get ? runFile(at[1]) : method(false);
    if (at.size() == 3 && at[0] == "tracks" && (at[2] == "top" || at[2] == "rank")) {
      if (!get) return method(false);
      return at[2] == "top" ? top(at[1], request) : rank(at[1], request);
    }
    if (at.size() == 1 && at[0] == "health") {
      if (!get) return method(false);
      return reply(200, json{{"ok", true}, {"schema", store_.schemaVersion()}});
    }
  } catch (const SqlError& e) {
    // Storage errors become a 503, which BoardClient retries. Other exceptions pass through to the
    // caller.
    engine::logError("board: storage failed on %s %s: %s", request.method.c_str(), request.path.c_str(), e.what());
    return reply(503, json{{"error", "the board's storage is unavailable; try again later"}});
  }
  return refuse(404, "no such resource", request);
}

// The light checks come first and the verification last, so a bad request costs little. The
// calling thread is held until the verdict is there.
BoardResponse BoardService::postRun(const BoardRequest& request) {
  if (request.body.size() > limits_.maxBodyBytes) return refuse(413, "the request is too large", request);
  int retryAfter = 0;
  // Counted before the body is parsed, so malformed submissions use up the address's allowance
  // too.
  if (!perAddress_.allow(request.remoteAddress, RateLimiter::Clock::now(), &retryAfter))
    return refuse(429, "too many submissions from this address", request, retryAfter);

  const json body = json::parse(request.body, nullptr, false);
  if (!body.is_object()) return refuse(400, "the body is not a JSON object", request);
  const auto text = [&](const char* name) -> std::optional<std::string> {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  const auto player = text("player"), key = text("key"), encoded = text("run");
  if (!player || !key || !encoded) return refuse(400, "\"player\", \"key\" and \"run\" must be strings", request);
  if (!isValidPlayerName(*player))
    return refuse(400, "a player name is 3 to 20 letters, digits, '_', '-' or '.', starting with a letter or digit",
                  request);
  if (!isValidPlayerKey(*key)) return refuse(400, "a key is 32 to 128 characters of URL-safe base64", request);
  const auto run = decodeBase64(*encoded);
  if (!run || run->empty()) return refuse(400, "\"run\" is not base64 of a run file", request);
  if (run->size() > limits_.maxRunBytes)
    return refuse(413, "a run file is at most " + std::to_string(limits_.maxRunBytes) + " bytes", request);
  // Counted only once the key is well formed and the run decoded, so broken submissions do not use
  // up the player's allowance.
  if (!perKey_.allow(*key, RateLimiter::Clock::now(), &retryAfter))
    return refuse(429, "too many submissions from this player", request, retryAfter);
  // Asked before verifying, to spend no simulation on a run that could not be stored under this
  // name.
  if (!store_.mayPostAs(*player, *key)) return refuse(403, "the name " + *player + " belongs to another key", request);

  auto pending = queue_.submit(*run);
  if (!pending) return refuse(503, "the verification queue is full", request, 5);
  RunVerdict verdict;
  try {
    // An exception here is a failure of the check, not of the run, hence 500 and not 422:
    // BoardClient keeps the run in its outbox after a 500 and drops it after a 422.
    verdict = pending->get();
  } catch (const std::exception& e) {
    engine::logError("board: verifying a run of %s failed: %s", player->c_str(), e.what());
    return reply(500, json{{"error", "the run could not be verified here; try again later"}});
  }
  if (!verdict.valid) {
    const std::string reason = verdict.reason.empty() ? "the run does not verify" : verdict.reason;
    engine::logInfo("board: run of %s from %s refused: %s", player->c_str(), request.remoteAddress.c_str(),
                    reason.c_str());
    return reply(422, json{{"error", "the run does not verify"}, {"reason", reason}});
  }
  // Written as "not greater than 0" so that NaN is refused too; infinity passes that test and is
  // caught by isfinite().
  if (!isValidWorldName(verdict.world) || !verdict.finished || !(verdict.raceTime > 0.0) ||
      !std::isfinite(verdict.raceTime))
    return reply(422, json{{"error", "the run does not verify"}, {"reason", "it is not a finished race on a track"}});

  // Rounded to the nearest millisecond: 83.4567 s is stored as 83457. The reply below is made from
  // the stored number, so it says 83.457, as the lists do.
  NewRun stored{*player, *key, verdict.world, verdict.truck, std::llround(verdict.raceTime * 1000.0), *run, now_()};
  const StoreResult result = store_.store(stored);
  // The name passed mayPostAs() earlier, but another key may have taken it while the run was being
  // verified.
  if (result.outcome == StoreOutcome::NameTaken)
    return refuse(403, "the name " + *player + " belongs to another key", request);
  // 201 for a newly stored run, 200 for any other accepted outcome; BoardClient takes both as
  // done.
  return reply(result.outcome == StoreOutcome::Stored ? 201 : 200, json{{"id", result.runId},
                                                                        {"world", verdict.world},
                                                                        {"truck", verdict.truck},
                                                                        {"raceTime", stored.raceTimeMs / 1000.0},
                                                                        {"rank", result.rank},
                                                                        {"personalBest", result.personalBest}});
}

BoardResponse BoardService::top(const std::string& world, const BoardRequest& request) {
  if (!isValidWorldName(world)) return refuse(400, "no such track name", request);
  int64_t limit = 10;
  if (const auto it = request.query.find("limit"); it != request.query.end()) {
    // limit=0 and limit=5x get a 400 rather than being moved to the nearest number that would do.
    const auto parsed = parseInteger(it->second);
    if (!parsed || *parsed < 1 || *parsed > limits_.maxTopEntries)
      return refuse(400, "limit is a number from 1 to " + std::to_string(limits_.maxTopEntries), request);
    limit = *parsed;
  }
  json entries = json::array();
  for (const BoardEntry& e : store_.top(world, static_cast<int>(limit))) entries.push_back(entryJson(e));
  return reply(200, json{{"world", world}, {"entries", entries}});
}

BoardResponse BoardService::rank(const std::string& world, const BoardRequest& request) {
  if (!isValidWorldName(world)) return refuse(400, "no such track name", request);
  const auto it = request.query.find("player");
  if (it == request.query.end() || !isValidPlayerName(it->second))
    return refuse(400, "player= names a player", request);
  int64_t players = 0;
  const auto entry = store_.rank(world, it->second, &players);
  if (!entry) return reply(404, json{{"error", it->second + " has no run on " + world}, {"of", players}});
  json body = entryJson(*entry);
  body["world"] = world;
  body["of"] = players;
  return reply(200, body);
}

BoardResponse BoardService::runFile(const std::string& id) {
  const auto parsed = parseInteger(id);
  // An id that is no positive number cannot name a run, so it gets the same 404 as a missing one,
  // without asking the store.
  if (!parsed || *parsed < 1) return reply(404, json{{"error", "no such run"}});
  const auto file = store_.runFile(*parsed);
  if (!file) return reply(404, json{{"error", "no such run"}});
  return {200, "application/octet-stream", *file, 0};
}

}  // namespace board
