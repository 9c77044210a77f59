// How far the one-way migration of an account's synced data to an
// encrypted form has come on this device, so it can resume after a quit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/store/sqlite.h"

namespace travik::sync {

// Times are Unix seconds; absent while the stage has not been reached.
struct MigrationState {
  std::string user_id;
  std::string status;
  std::optional<int64_t> started_at;
  std::optional<int64_t> encrypted_at;
  std::optional<int64_t> uploaded_at;
  std::optional<int64_t> nulled_at;
  std::optional<int64_t> media_migrated_at;
  std::optional<int64_t> completed_at;
  std::optional<std::string> error_message;

  bool operator==(const MigrationState&) const = default;
};

class MigrationStateRepo {
 public:
  explicit MigrationStateRepo(store::Connection conn) : conn_(conn) {}

  // An account without a row reads as "not_started"; nothing is written.
  Result<MigrationState> load(std::string_view user_id) const;
  // Creates the row (stamping started_at with `now_unix`, seconds since the
  // Unix epoch) or replaces the status, clearing the error and keeping the
  // first started_at. Any status text is stored.
  Status update_status(std::string_view user_id, std::string_view status, int64_t now_unix) const;
  // Stamps the step's column with `now_unix`: "encrypted", "uploaded",
  // "nulled", "media_migrated" or "completed". Fails for another name, and
  // for an account without a row.
  Status mark_step(std::string_view user_id, std::string_view step, int64_t now_unix) const;
  // Without a row nothing is stored, and that is no error.
  Status record_error(std::string_view user_id, std::string_view message) const;

 private:
  store::Connection conn_;
};

}  // namespace travik::sync
