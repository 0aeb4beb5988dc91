/*
 * Reads JSON answers into leaderboard entries, with malformed text giving nothing instead of an
 * exception. Both parsers go through entryOf, which checks a field's type before it takes the
 * value. A bad line costs parseTop only that line, while for parseEntry it is the whole answer.
 */
#include "player/OnlineBoardReply.h"

#include <nlohmann/json.hpp>

namespace onlineboardreply {

namespace {

using nlohmann::json;

// A field of the wrong type reads as missing; a line without a run or a name is no line.
std::optional<OnlineBoardEntry> entryOf(const json& e) {
  if (!e.is_object()) return std::nullopt;
  auto number = [&e](const char* key) -> std::optional<double> {
    const auto it = e.find(key);
    if (it == e.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
  };
  auto text = [&e](const char* key) {
    const auto it = e.find(key);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  OnlineBoardEntry entry;
  const auto rank = number("rank"), truck = number("truck"), time = number("raceTime"), run = number("runId");
  entry.player = text("player");
  // Rank, time, run and player are required; a missing truck becomes 0 and a missing date an empty
  // text.
  if (!rank || !time || !run || entry.player.empty()) return std::nullopt;
  entry.rank = static_cast<int64_t>(*rank);
  entry.truck = truck ? static_cast<int>(*truck) : 0;
  entry.raceTime = *time;
  entry.runId = static_cast<int64_t>(*run);
  // "2027-01-04T19:00:00Z": the day is enough for a list.
  entry.date = text("date").substr(0, 10);
  return entry;
}

}  // namespace

std::optional<std::vector<OnlineBoardEntry>> parseTop(const std::string& body) {
  // With exceptions off, malformed text gives a discarded value, which is not an object.
  const json reply = json::parse(body, nullptr, false);
  if (!reply.is_object()) return std::nullopt;
  const auto entries = reply.find("entries");
  if (entries == reply.end() || !entries->is_array()) return std::nullopt;
  // An empty array yields an empty list, not nothing.
  std::vector<OnlineBoardEntry> out;
  for (const json& e : *entries)
    if (auto entry = entryOf(e)) out.push_back(std::move(*entry));
  return out;
}

std::optional<OnlineBoardEntry> parseEntry(const std::string& body) {
  return entryOf(json::parse(body, nullptr, false));
}

}  // namespace onlineboardreply
