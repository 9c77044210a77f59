// The one transaction of an import or a deck creation, with the import's
// own error texts around the store's.
#pragma once

#include "core/store/sqlite.h"
#include "core/store/types/error.h"

namespace travik::packages {

// Database "Transaction error: {}" when BEGIN fails.
Result<store::Transaction> begin_import_transaction(store::Connection conn);

// Database "Commit failed: {}" when COMMIT fails; the transaction then rolls
// back when it goes.
Status commit_import_transaction(store::Transaction& transaction);

}  // namespace travik::packages
