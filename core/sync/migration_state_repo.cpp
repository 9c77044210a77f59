/*
 * Stores the migration progress of each account as one row and reads it back. Only update_status
 * can create that row; mark_step and record_error change an existing one, so an account needs a
 * status before its steps can be stamped. Step names pass through a fixed table before they reach
 * the SQL text. Each method runs a single statement of its own, so a status and its step stamp are
 * two separate writes.
 */
#include "core/sync/migration_state_repo.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <utility>

namespace travik::sync {

namespace {

// The column order is what load relies on: it reads these nine columns by index, 0 to 8.
constexpr std::string_view kLoad =
    "SELECT user_id, status, started_at, encrypted_at, uploaded_at, nulled_at, media_migrated_at,"
    " completed_at, error_message FROM encryption_migration_state WHERE user_id = ?1";

// A first call at 100 stores started_at 100; a second at 200 changes the status but COALESCE keeps
// 100. A row whose started_at is NULL takes the new time.
constexpr std::string_view kUpdateStatus =
    "INSERT INTO encryption_migration_state (user_id, status, started_at) VALUES (?1, ?2, ?3)"
    " ON CONFLICT(user_id) DO UPDATE SET status = excluded.status, error_message = NULL,"
    " started_at = COALESCE(encryption_migration_state.started_at, excluded.started_at)";

// A column name cannot be a bound parameter, so it is formatted in; it must come from kStepColumns
// and not from the caller's text.
constexpr std::string_view kMarkStep = "UPDATE encryption_migration_state SET {} = ?1 WHERE user_id = ?2";

constexpr std::string_view kRecordError = "UPDATE encryption_migration_state SET error_message = ?1 WHERE user_id = ?2";

// The only column names a step can select.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kStepColumns = {{
    {"encrypted", "encrypted_at"},
    {"uploaded", "uploaded_at"},
    {"nulled", "nulled_at"},
    {"media_migrated", "media_migrated_at"},
    {"completed", "completed_at"},
}};

// Matches the exact step name; an unknown one gives nullopt, which mark_step turns into an error
// before any SQL is prepared.
std::optional<std::string_view> step_column(std::string_view step) {
  for (const auto& [name, column] : kStepColumns)
    if (name == step) return column;
  return std::nullopt;
}

}  // namespace

Result<MigrationState> MigrationStateRepo::load(std::string_view user_id) const {
  auto st = conn_.prepare(kLoad);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  auto row = st->first<MigrationState>([](store::Row& row) {
    return MigrationState{row.text(0),           row.text(1),           row.optional_int64(2),
                          row.optional_int64(3), row.optional_int64(4), row.optional_int64(5),
                          row.optional_int64(6), row.optional_int64(7), row.optional_text(8)};
  });
  if (!row) return fail(row.error());
  // The outer level of `row` holds success or error, the inner one whether the account has a row
  // at all.
  if (*row) return std::move(**row);
  MigrationState fresh;
  fresh.user_id = std::string(user_id);
  fresh.status = "not_started";
  return fresh;
}

Status MigrationStateRepo::update_status(std::string_view user_id, std::string_view status, int64_t now_unix) const {
  auto st = conn_.prepare(kUpdateStatus);
  if (!st) return fail(st.error());
  st->bind(1, user_id).bind(2, status).bind(3, now_unix);
  return st->run();
}

Status MigrationStateRepo::mark_step(std::string_view user_id, std::string_view step, int64_t now_unix) const {
  auto column = step_column(step);
  if (!column) return fail(TravikError::invalid_input(fmt::format("unknown migration step '{}'", step)));
  auto st = conn_.prepare(fmt::format(kMarkStep, *column));
  if (!st) return fail(st.error());
  st->bind(1, now_unix).bind(2, user_id);
  if (auto done = st->run(); !done) return done;
  // An UPDATE that matches no row still succeeds in SQLite, so the change count is what reveals a
  // missing account. Stamping a step again counts as a change, even with the same time.
  if (conn_.changes() == 0) {
    return fail(TravikError::invalid_input(fmt::format("no encryption_migration_state row for user_id '{}'", user_id)));
  }
  return {};
}

// Leaves the status as it was; the message stays until the next update_status sets it back to
// NULL.
Status MigrationStateRepo::record_error(std::string_view user_id, std::string_view message) const {
  auto st = conn_.prepare(kRecordError);
  if (!st) return fail(st.error());
  st->bind(1, message).bind(2, user_id);
  return st->run();
}

}  // namespace travik::sync
