// Runs a body of store work as one transaction: committed when the body
// succeeds, rolled back when it fails.
#pragma once

#include <utility>

#include "core/store/sqlite.h"

namespace travik::gamification {

template <class Body>
auto in_transaction(store::Connection conn, Body&& body) -> decltype(body()) {
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  auto result = std::forward<Body>(body)();
  if (!result) return result;
  if (auto committed = tx->commit(); !committed) return fail(committed.error());
  return result;
}

}  // namespace travik::gamification
