/*
 * Defines the select lists for decks and cards, the mappers that read them by position, and the
 * lookups that fetch one stored row by id. A lookup appends its own columns behind the shared
 * list, so one query returns the record together with both instants for comparison. The lists, the
 * mappers and the column counts depend on each other: a column added to one must be added to all
 * three.
 */
#include "core/sync/sync_rows.h"

#include <fmt/format.h>

#include <type_traits>

namespace travik::sync {

// The fallback stamp has the form 2024-05-01T12:00:00.123Z and is made when the row is read;
// nothing is written back to the table.
const std::string_view kSyncDeckColumns =
    "d.id, d.user_id, d.name, COALESCE(d.description, ''), d.parent_id,"
    " COALESCE(d.updated_at, strftime('%Y-%m-%dT%H:%M:%fZ','now'))";

// The fallback numbers equal the member defaults of SyncSchedule, 2.5 for the ease factor and 0
// for the rest.
const std::string_view kSyncCardColumns =
    "c.id, c.deck_id, c.front_content, c.back_content, c.card_type, c.card_state,"
    " c.stability, c.difficulty, c.interval, c.lapses, c.due_date,"
    " COALESCE(c.updated_at, strftime('%Y-%m-%dT%H:%M:%fZ','now')),"
    " c.due_timestamp, c.last_review, COALESCE(c.learning_step, 0), COALESCE(c.repetitions, 0),"
    " COALESCE(c.ease_factor, 2.5), COALESCE(c.suspended, 0), COALESCE(c.buried, 0)";

namespace {

// Also the index of the first column after the list: a deck's fields take 0 to 5, so its instants
// are at 6 and 7.
constexpr int kDeckColumnCount = 6;
// Card fields take 0 to 18, the instants 19 and 20, and note_id 21.
constexpr int kCardColumnCount = 19;

}  // namespace

SyncDeck sync_deck_from_row(store::Row& row) {
  return SyncDeck{row.text(0), row.text(1), row.text(2), row.text(3), row.optional_text(4), row.text(5)};
}

SyncCard sync_card_from_row(store::Row& row) {
  // The schedule columns come after updated_at at index 11, and the schedule is set even when they
  // all held NULL.
  SyncSchedule schedule{row.optional_text(12), row.optional_text(13), row.int32(14),     row.int32(15),
                        row.real(16),          row.int64(17) != 0,    row.int64(18) != 0};
  return SyncCard{row.text(0),           row.text(1),  row.text(2),        row.text(3),  row.text(4),
                  row.text(5),           row.real(6),  row.real(7),        row.int32(8), row.int32(9),
                  row.optional_text(10), row.text(11), std::move(schedule)};
}

namespace {

// Expects `sql` to select the record's `columns` fields first, then the stored instant and the
// incoming one, with ?1 as the id and ?2 as the incoming stamp. An id without a row gives an empty
// optional, not an error.
template <class Record, class Map>
Result<std::optional<StoredVersion<Record>>> read_stored(store::Connection conn, std::string_view sql, int columns,
                                                         std::string_view id, std::string_view incoming_updated_at,
                                                         Map&& map) {
  auto st = conn.prepare_cached(sql);
  if (!st) return fail(st.error());
  st->bind(1, id).bind(2, incoming_updated_at);
  return st->template first<StoredVersion<Record>>([&](store::Row& row) {
    // SQLite's julianday gives NULL for a stamp it cannot parse, which arrives here as an absent
    // instant.
    StoredVersion<Record> stored{map(row), row.optional_real(columns), row.optional_real(columns + 1), {}};
    if constexpr (std::is_same_v<Record, SyncCard>) stored.note_id = row.optional_text(columns + 2);
    return stored;
  });
}

}  // namespace

Result<std::optional<StoredVersion<SyncDeck>>> stored_deck(store::Connection conn, std::string_view id,
                                                           std::string_view incoming_updated_at) {
  // Built on the first call and reused, so the cached statement is looked up by the same text each
  // time. The instant is taken from the raw updated_at, so a NULL stamp yields no instant although
  // the record shows the current time.
  static const std::string sql =
      fmt::format("SELECT {}, julianday(d.updated_at), julianday(?2) FROM decks d WHERE d.id = ?1", kSyncDeckColumns);
  return read_stored<SyncDeck>(conn, sql, kDeckColumnCount, id, incoming_updated_at, sync_deck_from_row);
}

Result<std::optional<StoredVersion<SyncCard>>> stored_card(store::Connection conn, std::string_view id,
                                                           std::string_view incoming_updated_at) {
  static const std::string sql = fmt::format(
      "SELECT {}, julianday(c.updated_at), julianday(?2), c.note_id FROM cards c WHERE c.id = ?1", kSyncCardColumns);
  return read_stored<SyncCard>(conn, sql, kCardColumnCount, id, incoming_updated_at, sync_card_from_row);
}

}  // namespace travik::sync
