// A user's statistics row exactly as stored (zeros without one). Reads for
// today show a streak whose days lie long past as lapsed; tests that count
// days in the past read the row itself.
#pragma once

#include <string>

#include "core/facade/travik_database.h"

namespace travik::testing {

inline facade::FfiUserStats stored_user_stats(facade::TravikDatabase& db, const std::string& user_id) {
  auto read = db.with_store([&](store::Connection conn) -> facade::FfiResult<facade::FfiUserStats> {
    auto st = conn.prepare(
        "SELECT streak, gems, COALESCE(last_review_date, ''), longest_streak FROM user_stats WHERE user_id = ?1");
    if (!st) return facade::ffi_fail(facade::FfiError::from(st.error()));
    st->bind(1, user_id);
    auto row = st->first<facade::FfiUserStats>([](store::Row& r) {
      return facade::FfiUserStats{r.int32(0), r.int32(1), r.text(2), r.int32(3)};
    });
    if (!row) return facade::ffi_fail(facade::FfiError::from(row.error()));
    return row->value_or(facade::FfiUserStats{});
  });
  return read.value_or(facade::FfiUserStats{.streak = -1});
}

}  // namespace travik::testing
