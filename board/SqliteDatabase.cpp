#include "board/SqliteDatabase.h"

#include <sqlite3.h>

namespace board {

namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw SqlError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Resets the statement whatever way the run ends, so a kept statement never holds a read lock.
struct StatementReset {
  sqlite3_stmt* stmt;
  ~StatementReset() {
    // The reset comes first because SQLite refuses to change bindings on a statement that is still
    // in progress.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
  // NOMUTEX leaves out SQLite's own lock on the connection, so callers must keep each instance to
  // one thread at a time.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    // A failed open can still hand back a handle. Its message is copied before the close, since
    // the text belongs to that handle.
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqlError("cannot open " + path + ": " + message);
  }
  // A statement that meets another connection's lock retries for up to 5 seconds before it fails
  // as busy.
  sqlite3_busy_timeout(db_, 5000);
  try {
    run("PRAGMA journal_mode=WAL");
    run("PRAGMA synchronous=FULL");
    run("PRAGMA foreign_keys=ON");
  } catch (...) {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
    throw;
  }
}

SqliteDatabase::~SqliteDatabase() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

sqlite3_stmt* SqliteDatabase::prepared(std::string_view sql) {
  const std::string key(sql);
  if (auto it = statements_.find(key); it != statements_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, key.c_str(), static_cast<int>(key.size()), &stmt, nullptr) != SQLITE_OK)
    fail(db_, "cannot prepare \"" + key + "\"");
  statements_.emplace(key, stmt);
  return stmt;
}

std::vector<SqlRow> SqliteDatabase::run(std::string_view sql, const std::vector<SqlValue>& params) {
  sqlite3_stmt* stmt = prepared(sql);
  // Placed ahead of the count check and the binding, so each throw below also leaves the kept
  // statement reset.
  StatementReset reset{stmt};
  if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt))
    throw SqlError("statement \"" + std::string(sql) + "\" takes " +
                   std::to_string(sqlite3_bind_parameter_count(stmt)) + " parameters, given " +
                   std::to_string(params.size()));
  for (int i = 0; i < static_cast<int>(params.size()); ++i) {
    const SqlValue& value = params[static_cast<size_t>(i)];
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
      // SQLite numbers parameters from 1: params[0] goes to the first placeholder.
      rc = sqlite3_bind_null(stmt, i + 1);
    } else if (const auto* n = std::get_if<std::int64_t>(&value)) {
      rc = sqlite3_bind_int64(stmt, i + 1, *n);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
      // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on the
      // caller's string.
      rc = sqlite3_bind_text64(stmt, i + 1, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
      const auto& b = std::get<SqlBlob>(value).bytes;
      rc = sqlite3_bind_blob64(stmt, i + 1, b.data(), b.size(), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) fail(db_, "cannot bind parameter " + std::to_string(i + 1));
  }
  std::vector<SqlRow> rows;
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) fail(db_, "\"" + std::string(sql) + "\" failed");
    SqlRow row;
    const int columns = sqlite3_column_count(stmt);
    row.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_NULL:
          row.emplace_back(std::monostate{});
          break;
        case SQLITE_INTEGER:
          row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
          break;
        case SQLITE_BLOB: {
          const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, c));
          // SQLite returns a null pointer for an empty blob, and std::string must not be built
          // from null.
          row.emplace_back(SqlBlob{std::string(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c)))});
          break;
        }
        // Text lands here, and so do floating-point columns, which SQLite converts to text. The
        // text is fetched before its length because that conversion can change the byte count.
        default: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.emplace_back(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace board
