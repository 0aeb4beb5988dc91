#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace board {

// Bytes that go to a BLOB / BYTEA column, kept apart from text.
struct SqlBlob {
  std::string bytes;
};

using SqlValue = std::variant<std::monostate, std::int64_t, std::string, SqlBlob>;
using SqlRow = std::vector<SqlValue>;

class SqlError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class SqlDialect { Sqlite, Postgres };

// One connection to a database. Every value reaches the statement as a bound parameter: the SQL
// text holds `?` placeholders and nothing a client sent. Not shared between threads.
class SqlDatabase {
public:
  virtual ~SqlDatabase() = default;
  virtual SqlDialect dialect() const = 0;
  // Runs one statement; its rows (none for a statement that returns none). Throws SqlError.
  virtual std::vector<SqlRow> run(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
};

std::int64_t sqlInteger(const SqlValue& value);
std::string sqlText(const SqlValue& value);  // text or blob bytes

}  // namespace board
