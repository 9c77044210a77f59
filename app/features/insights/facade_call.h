// Runs one call on the current facade and turns its failure into the text
// the user sees; no database open gives "Database not initialized".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "core/facade/travik_database.h"
#include "stats_core.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::insights {

// The current facade, or null while no database is open (the application's
// AppServices::core_source()).
using DatabaseSource = std::function<std::shared_ptr<facade::TravikDatabase>()>;

inline const std::string kNoDatabase = app::kDatabaseNotInitialized;

template <class Call>
auto with_facade(const DatabaseSource& source, Call&& call)
    -> CoreResult<typename std::invoke_result_t<Call, facade::TravikDatabase&>::value_type> {
  auto db = source ? source() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  auto result = call(*db);
  if (!result) return std::unexpected(result.error().display());
  return std::move(*result);
}

}  // namespace travik::features::insights
