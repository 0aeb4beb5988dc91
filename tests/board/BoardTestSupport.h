#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "FakeRunChecker.h"
#include "board/BoardStore.h"
#include "board/PostgresDatabase.h"
#include "support/TempDir.h"

namespace board::test {

// The PostgreSQL the tests share: the one ctest's fixture started (KESTRO_TEST_PG_DIR), or one this
// process starts for itself when run alone.
class TestPostgres {
public:
  static TestPostgres& shared() {
    static TestPostgres server;
    return server;
  }
  ~TestPostgres() {
    if (!own_.empty()) std::system(("'" KESTRO_PG_FIXTURE "' stop '" + own_ + "' >/dev/null 2>&1").c_str());
  }
  bool ok() const { return !dir_.empty(); }
  std::string conninfo(const std::string& extra = {}) const {
    return "host=" + dir_ + " user=kestro dbname=postgres" + (extra.empty() ? "" : " " + extra);
  }
  // A connection string to an empty schema of its own, so every test starts from nothing.
  std::string freshSchema() {
    const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(next_++);
    PostgresDatabase(conninfo()).run("CREATE SCHEMA " + name);
    return conninfo("options='-c search_path=" + name + "'");
  }

private:
  TestPostgres() {
    if (const char* dir = std::getenv("KESTRO_TEST_PG_DIR");
        dir && std::filesystem::exists(std::string(dir) + "/data")) {
      dir_ = dir;
      return;
    }
    char folder[] = "/tmp/kestro-pg-XXXXXX";
    if (!::mkdtemp(folder)) return;
    own_ = folder;
    if (std::system(("'" KESTRO_PG_FIXTURE "' start '" + own_ + "' >/dev/null").c_str()) == 0) dir_ = own_;
  }
  std::string dir_, own_;
  std::atomic<int> next_{0};
};

enum class StoreKind { Sqlite, Postgres };

inline void PrintTo(StoreKind kind, std::ostream* out) { *out << (kind == StoreKind::Sqlite ? "Sqlite" : "Postgres"); }

inline std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// A fresh, empty store of either kind; `where` is what BoardStore::open was given.
struct TestStore {
  kestro::test::TempDir dir;
  std::string where;
  std::unique_ptr<BoardStore> store;

  explicit TestStore(StoreKind kind, size_t connections = 4) {
    if (kind == StoreKind::Sqlite) {
      where = (dir.path() / "board.sqlite").string();
    } else {
      TestPostgres& pg = TestPostgres::shared();
      if (!pg.ok()) throw std::runtime_error("no PostgreSQL for the tests (see tests/board/postgres-fixture.sh)");
      where = pg.freshSchema();
    }
    store = BoardStore::open(where, connections);
  }
};

}  // namespace board::test
