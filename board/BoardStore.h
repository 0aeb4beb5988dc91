#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "board/SqlDatabase.h"

namespace board {

struct BoardEntry {
  int64_t rank = 0;
  std::string player;
  int truck = 0;
  int64_t raceTimeMs = 0;
  int64_t runId = 0;
  int64_t submittedAt = 0;  // Unix seconds
};

struct NewRun {
  std::string player;
  std::string key;
  std::string world;
  int truck = 0;
  int64_t raceTimeMs = 0;
  std::string runFile;
  int64_t submittedAt = 0;
};

enum class StoreOutcome { Stored, AlreadyStored, NameTaken };

struct StoreResult {
  StoreOutcome outcome = StoreOutcome::Stored;
  int64_t runId = 0;
  int64_t rank = 0;           // the player's place on the track after this run
  bool personalBest = false;  // this run is now the player's best there
};

// The board's tables on SQLite or PostgreSQL: one schema, brought up to date by numbered
// migrations when the store opens. A run is stored with its player (made on first use) and the
// track's best list in one transaction, so a crash leaves either all of it or none. Every
// operation takes a connection from a small pool; errors arrive as SqlError.
class BoardStore {
public:
  using Connect = std::function<std::unique_ptr<SqlDatabase>()>;

  BoardStore(const Connect& connect, size_t connections);
  // "postgresql://..." or "postgres://..." (or a libpq "host=... dbname=..." string) for PostgreSQL,
  // anything else a SQLite file.
  static std::unique_ptr<BoardStore> open(const std::string& db, size_t connections = 4);

  int schemaVersion();
  static int latestSchemaVersion();

  // Whether `name` is free, or taken by the holder of `key`.
  bool mayPostAs(const std::string& name, const std::string& key);
  StoreResult store(const NewRun& run);

  std::vector<BoardEntry> top(const std::string& world, int limit);
  // The player's best on the track with its place, and how many players have one there.
  std::optional<BoardEntry> rank(const std::string& world, const std::string& player, int64_t* players = nullptr);
  std::optional<std::string> runFile(int64_t id);

private:
  class Lease;
  Lease lease();
  void migrate(SqlDatabase& db);

  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<SqlDatabase>> idle_;
};

}  // namespace board
