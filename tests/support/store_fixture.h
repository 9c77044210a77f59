// A fresh store database in a temporary directory, migrated to the newest
// schema. Header-only: the test program links travik_store itself.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "core/clock/wall_clock.h"
#include "core/store/database.h"
#include "tests/support/temp_dir.h"

namespace travik::testing {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = store::Database::open(dir_.file("travik.db"), system_clock()->utc_now());
    ASSERT_TRUE(opened.has_value()) << opened.error().display();
    db_.emplace(std::move(*opened));
  }

  store::Connection conn() const { return db_->connection(); }

  // Runs SQL written by the test itself (fixture rows); fails the test on error.
  void exec(const std::string& sql) const {
    auto status = conn().execute_batch(sql);
    ASSERT_TRUE(status.has_value()) << status.error().display() << "\n" << sql;
  }

  TempDir dir_;
  std::optional<store::Database> db_;
};

}  // namespace travik::testing
