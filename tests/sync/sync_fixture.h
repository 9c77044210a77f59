// A fresh store with small helpers for the sync tests.
#pragma once

#include <string>

#include "tests/support/store_fixture.h"

namespace travik::testing {

class SyncTest : public StoreTest {
 protected:
  // SQL NULL reads as "<null>", which keeps it distinct from an empty string; a failed read also
  // fails the test.
  std::string text(const std::string& sql) const {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value()) << sql;
    auto value = st->scalar_optional_text();
    EXPECT_TRUE(value.has_value()) << sql;
    return value.value_or(std::nullopt).value_or("<null>");
  }

  // Returns the query's first integer, or -1 when reading it fails.
  int64_t count(const std::string& sql) const {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value()) << sql;
    return st->scalar_int64().value_or(-1);
  }
};

}  // namespace travik::testing
