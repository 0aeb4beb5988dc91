/*
 * Runs SQL on one libpq connection that the object owns until its destructor. run() turns the
 * values into text or binary parameters, reopens a dropped connection, gets a statement name from
 * prepared() and converts each result column by its type. The cached names are valid only for the
 * current server session, so a reconnect has to empty the cache. A failed connect, prepare or
 * execution is thrown as SqlError.
 */
#include "board/PostgresDatabase.h"

#include <libpq-fe.h>

#include <memory>

namespace board {

namespace {

// run() decodes result columns of these types; a column of another type stays a string.
constexpr Oid kInt2 = 21, kInt4 = 23, kInt8 = 20, kBytea = 17;

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string lastError(PGconn* conn) {
  std::string message = PQerrorMessage(conn);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

void check(PGconn* conn, const Result& result, const std::string& what) {
  const ExecStatusType status = PQresultStatus(result.get());
  // A null result, as when libpq runs out of memory, reports a fatal status and so throws here
  // too.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw SqlError(what + ": " + lastError(conn));
}

}  // namespace

PostgresDatabase::PostgresDatabase(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    const std::string message = conn_ ? lastError(conn_) : "out of memory";
    // The destructor does not run when a constructor throws, so the connection is freed here,
    // after its message was copied.
    PQfinish(conn_);
    conn_ = nullptr;
    throw SqlError("cannot connect to PostgreSQL: " + message);
  }
  // Notices (such as "relation already exists, skipping") are not errors of ours.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
}

PostgresDatabase::~PostgresDatabase() { PQfinish(conn_); }

// "a = ? AND b = ?" becomes "a = $1 AND b = $2".
std::string PostgresDatabase::numberedPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 8);
  int n = 0;
  for (char c : sql) {
    if (c == '?')
      out += "$" + std::to_string(++n);
    else
      out += c;
  }
  return out;
}

const std::string& PostgresDatabase::prepared(std::string_view sql, int paramCount) {
  const std::string key(sql);
  if (auto it = statements_.find(key); it != statements_.end()) return it->second;
  // Entries are never removed singly, so the count gives an unused name: with two cached, the next
  // is s3.
  const std::string name = "s" + std::to_string(statements_.size() + 1);
  Result result(PQprepare(conn_, name.c_str(), numberedPlaceholders(sql).c_str(), paramCount, nullptr));
  check(conn_, result, "cannot prepare \"" + key + "\"");
  return statements_.emplace(key, name).first->second;
}

std::vector<SqlRow> PostgresDatabase::run(std::string_view sql, const std::vector<SqlValue>& params) {
  const int count = static_cast<int>(params.size());
  // The pointers in values lead into these strings, so the vector gets its full size up front and
  // lives until the statement has run.
  std::vector<std::string> texts(params.size());
  std::vector<const char*> values(params.size(), nullptr);
  std::vector<int> lengths(params.size(), 0), formats(params.size(), 0);
  for (size_t i = 0; i < params.size(); ++i) {
    const SqlValue& value = params[i];
    if (const auto* n = std::get_if<std::int64_t>(&value)) {
      texts[i] = std::to_string(*n);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
      texts[i] = *s;
    } else if (const auto* b = std::get_if<SqlBlob>(&value)) {
      texts[i] = b->bytes;
      formats[i] = 1;
    } else {
      continue;  // NULL
    }
    values[i] = texts[i].data();
    lengths[i] = static_cast<int>(texts[i].size());
  }
  // A connection that dropped (server restarted) is reopened once; its prepared statements went with it.
  if (PQstatus(conn_) != CONNECTION_OK) {
    // A break noticed only while the statement below runs is thrown instead, and reopening is left
    // to the next call.
    PQreset(conn_);
    statements_.clear();
    if (PQstatus(conn_) != CONNECTION_OK) throw SqlError("lost the PostgreSQL connection: " + lastError(conn_));
  }
  const std::string& name = prepared(sql, count);
  // The final 0 asks for results as text, which is why integers are parsed and bytea is unescaped
  // below.
  Result result(PQexecPrepared(conn_, name.c_str(), count, values.data(), lengths.data(), formats.data(), 0));
  check(conn_, result, "\"" + std::string(sql) + "\" failed");

  std::vector<SqlRow> rows;
  const int tuples = PQntuples(result.get()), fields = PQnfields(result.get());
  rows.reserve(static_cast<size_t>(tuples));
  for (int r = 0; r < tuples; ++r) {
    SqlRow row;
    row.reserve(static_cast<size_t>(fields));
    for (int f = 0; f < fields; ++f) {
      // PQgetvalue gives an empty string for NULL, so NULL has to be told apart first.
      if (PQgetisnull(result.get(), r, f)) {
        row.emplace_back(std::monostate{});
        continue;
      }
      const char* text = PQgetvalue(result.get(), r, f);
      const Oid type = PQftype(result.get(), f);
      if (type == kInt2 || type == kInt4 || type == kInt8) {
        row.emplace_back(static_cast<std::int64_t>(std::stoll(text)));
      } else if (type == kBytea) {
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        if (!bytes) throw SqlError("cannot read a bytea column");
        row.emplace_back(SqlBlob{std::string(reinterpret_cast<const char*>(bytes), length)});
        PQfreemem(bytes);
      } else {
        row.emplace_back(std::string(text, static_cast<size_t>(PQgetlength(result.get(), r, f))));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace board
