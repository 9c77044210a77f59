// The embedded migration list. Each step's SQL runs as one batch inside its
// own transaction; a step, once released, is never edited (its checksum is
// recorded in every database it touched).
#include "core/store/migration.h"

namespace travik::store {

const std::vector<Migration>& embedded_migrations() {
  static const std::vector<Migration> migrations = {};
  return migrations;
}

}  // namespace travik::store
