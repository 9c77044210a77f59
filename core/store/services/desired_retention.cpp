/*
 * Reads the retention target through the preferences repository and keeps a failed read apart from
 * a missing row: only the latter yields the default.
 */
#include "core/store/services/desired_retention.h"

#include "core/store/repos/preferences_repo.h"

namespace travik::store {

namespace {

constexpr double kDefaultDesiredRetention = 0.9;

}  // namespace

Result<double> desired_retention(Connection conn, std::string_view user_id) {
  auto prefs = PrefsRepo(conn).find_by_user(user_id);
  if (!prefs) return fail(prefs.error());
  return *prefs ? (*prefs)->desired_retention : kDefaultDesiredRetention;
}

}  // namespace travik::store
