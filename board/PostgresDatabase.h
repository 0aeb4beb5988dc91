#pragma once

#include <string>
#include <unordered_map>

#include "board/SqlDatabase.h"

struct pg_conn;

namespace board {

// One libpq connection. Statements are prepared once per SQL text, their `?` placeholders
// numbered as PostgreSQL wants them; blobs travel in binary, everything else as text.
class PostgresDatabase final : public SqlDatabase {
public:
  // Connects with a libpq URI or keyword string; throws SqlError when it cannot.
  explicit PostgresDatabase(const std::string& conninfo);
  ~PostgresDatabase() override;
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  SqlDialect dialect() const override { return SqlDialect::Postgres; }
  std::vector<SqlRow> run(std::string_view sql, const std::vector<SqlValue>& params = {}) override;

  // "?" placeholders as "$1", "$2", ... (the statements hold no other question marks).
  static std::string numberedPlaceholders(std::string_view sql);

private:
  const std::string& prepared(std::string_view sql, int paramCount);

  pg_conn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> statements_;  // SQL text -> statement name
};

}  // namespace board
