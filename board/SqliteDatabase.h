#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "board/SqlDatabase.h"

struct sqlite3;
struct sqlite3_stmt;

namespace board {

// A SQLite file in WAL mode with full syncs: a commit that returned is on disk, and readers do not
// wait for the writer. Prepared statements are kept per SQL text.
class SqliteDatabase final : public SqlDatabase {
public:
  // Opens (creating) the file; throws SqlError when it cannot.
  explicit SqliteDatabase(const std::string& path);
  ~SqliteDatabase() override;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  SqlDialect dialect() const override { return SqlDialect::Sqlite; }
  std::vector<SqlRow> run(std::string_view sql, const std::vector<SqlValue>& params = {}) override;

private:
  sqlite3_stmt* prepared(std::string_view sql);

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace board
