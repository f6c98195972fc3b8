#pragma once
// A test of the real map server's storage, run once on SQLite and once on PostgreSQL: the two
// stores share one schema and must answer alike. The game's own client tests use it too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "support/map_server/running_map_server.hpp"

namespace cw::test {

class MapBackendTest : public ::testing::TestWithParam<MapBackend> {
 protected:
  // Every test gets a database of its own. A missing PostgreSQL cluster fails the test under
  // ctest, which starts one, and skips it only when the binary runs by hand without one: a
  // PostgreSQL run that quietly fell back to SQLite would prove nothing.
  void SetUp() final {
    database_ = std::make_unique<TestDatabase>(GetParam());
    if (GetParam() == MapBackend::Postgres && database_->url().empty()) {
      if (std::getenv("CUBEWORTH_TEST_PG_DIR")) FAIL() << database_->error();
      GTEST_SKIP() << database_->error();
    }
    SetUpOn(database_->url());
  }
  // The fixture's own setting up, once the database is there; "" stands for SQLite.
  virtual void SetUpOn(const std::string& databaseUrl) { (void)databaseUrl; }

  const std::string& databaseUrl() const { return database_->url(); }

 private:
  std::unique_ptr<TestDatabase> database_;
};

// ctest lists the parameter by name, not as the bytes of an enum.
inline void PrintTo(MapBackend backend, std::ostream* out) { *out << BackendName(backend); }

inline std::string BackendTestName(const ::testing::TestParamInfo<MapBackend>& info) { return BackendName(info.param); }

}  // namespace cw::test

#define CW_ON_BOTH_MAP_BACKENDS(Suite)                                                                            \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                                       \
                           ::testing::Values(::cw::test::MapBackend::Sqlite, ::cw::test::MapBackend::Postgres), \
                           ::cw::test::BackendTestName)
