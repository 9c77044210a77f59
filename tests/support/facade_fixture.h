// A TravikDatabase on a fresh file in a temporary directory. Header-only:
// the test program links travik_facade itself.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/facade/travik_database.h"
#include "tests/support/stored_stats.h"
#include "tests/support/temp_dir.h"

namespace travik::testing {

// Each test gets its own instance, so rows written by one test are not seen by another.
class FacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ASSERT stops SetUp before an error result is dereferenced, and a fatal failure here
    // makes GoogleTest skip the test body.
    auto opened = facade::TravikDatabase::open(dir_.file("travik.db"), dir_.file("media"));
    ASSERT_TRUE(opened.has_value()) << opened.error().display();
    db_ = *opened;
  }

  // Fixture rows written by the test itself; fails the test on error.
  void exec(const std::string& sql) {
    auto status = db_->with_store([&](store::Connection conn) { return facade::lift(conn.execute_batch(sql)); });
    ASSERT_TRUE(status.has_value()) << status.error().display() << "\n" << sql;
  }

  // A failed prepare or read is reported without ending the test, and -1 comes back, which no row
  // count can equal.
  int64_t count(const std::string& sql) {
    auto value = db_->with_store([&](store::Connection conn) -> facade::FfiResult<int64_t> {
      auto st = conn.prepare(sql);
      if (!st) return facade::ffi_fail(facade::FfiError::from(st.error()));
      return facade::lift(st->scalar_int64());
    });
    EXPECT_TRUE(value.has_value()) << sql;
    return value.value_or(-1);
  }

  std::string text(const std::string& sql) {
    auto value = db_->with_store([&](store::Connection conn) -> facade::FfiResult<std::string> {
      auto st = conn.prepare(sql);
      if (!st) return facade::ffi_fail(facade::FfiError::from(st.error()));
      auto row = st->scalar_optional_text();
      if (!row) return facade::ffi_fail(facade::FfiError::from(row.error()));
      // SQL NULL becomes "<null>" and a failed query "<error>", so a test can tell both from an
      // empty string.
      return row->value_or("<null>");
    });
    EXPECT_TRUE(value.has_value()) << sql;
    return value.value_or("<error>");
  }

  facade::FfiUserStats stored_stats(const std::string& user_id) { return stored_user_stats(*db_, user_id); }

  // Declared before db_ so that it is destroyed after it: the fixture drops its hold on the
  // database before the directory object goes.
  TempDir dir_;
  std::shared_ptr<facade::TravikDatabase> db_;
};

}  // namespace travik::testing
