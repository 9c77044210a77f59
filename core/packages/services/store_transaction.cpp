/*
 * Wraps the start and the commit of a store transaction so that a failure of either comes back as
 * a database error with its own prefix before the store's message. The caller holds the
 * transaction in between.
 */
#include "core/packages/services/store_transaction.h"

#include <fmt/format.h>

namespace travik::packages {

Result<store::Transaction> begin_import_transaction(store::Connection conn) {
  auto transaction = store::Transaction::begin(conn);
  if (!transaction) {
    return fail(TravikError::database(fmt::format("Transaction error: {}", transaction.error().message())));
  }
  return std::move(*transaction);
}

Status commit_import_transaction(store::Transaction& transaction) {
  if (auto committed = transaction.commit(); !committed) {
    return fail(TravikError::database(fmt::format("Commit failed: {}", committed.error().message())));
  }
  return {};
}

}  // namespace travik::packages
