/*
 * Keeps card_index in step with the cards and supplies the steps of a labelling loop. The methods
 * that take a scope first resolve it to deck ids through scope_deck_ids and return early when
 * there are none. sync_scope creates or resets rows with a NULL topic, and that NULL marks pending
 * work: select_batch hands such rows out, apply_labels fills them in and remaining_count counts
 * them. sync_scope therefore has to run before select_batch, or new and edited cards are not
 * offered. The methods share no memory, only the tables behind the connection.
 */
#include "core/ai/store/kb_index_service.h"

#include "core/ai/store/placeholders.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/services/deck_audit_service.h"
#include "core/store/types/calendar.h"

namespace travik::ai {

namespace {

using store::Connection;

// Parameters count from 1 and the ids take consecutive places, so the list must line up with the
// statement's placeholders: first_index 2 with three ids fills 2, 3 and 4.
void bind_ids(store::Statement& st, int first_index, const std::vector<std::string>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) st.bind(first_index + static_cast<int>(i), ids[i]);
}

// One card beside its index row. The optional fields are empty both when the card has no row and
// when the column is NULL.
struct SyncRow {
  std::string card_id;
  std::string front;
  std::string back;
  std::optional<std::string> stored_hash;
  std::optional<std::string> topic;
  std::optional<std::int64_t> has_formula;
};

// An inserted row and a reset one end up alike: no label, fresh flag and hash. The conflict branch
// leaves out user_id, which is what keeps an existing row with its owner.
constexpr std::string_view kResetRow =
    "INSERT INTO card_index (card_id, user_id, topic, question_type, has_formula, indexed_at, content_hash) "
    "VALUES (?1, ?2, NULL, NULL, ?3, NULL, ?4) "
    "ON CONFLICT(card_id) DO UPDATE SET has_formula = excluded.has_formula, content_hash = excluded.content_hash, "
    "topic = NULL, question_type = NULL, indexed_at = NULL";

// Touches the flag alone, so the label and the stored hash survive.
constexpr std::string_view kFormulaRow = "UPDATE card_index SET has_formula = ?1 WHERE card_id = ?2 AND user_id = ?3";

}  // namespace

Result<std::vector<std::string>> KbIndexService::scope_deck_ids(Connection conn, std::string_view user_id,
                                                                const std::optional<std::string>& scope) {
  auto read_ids = [](store::Row& row) { return row.text(0); };
  if (!scope) {
    auto st = conn.prepare("SELECT id FROM decks WHERE user_id = ?1");
    if (!st) return fail(st.error());
    st->bind(1, user_id);
    return st->collect<std::string>(read_ids);
  }
  auto descendants = store::DeckRepo(conn).descendant_ids(*scope);
  if (!descendants || descendants->empty()) return descendants;
  // descendant_ids is not given the user, so this second query is what limits the scope to the
  // user's own decks. The user takes the first placeholder and the deck ids follow from 2.
  auto st = conn.prepare("SELECT id FROM decks WHERE user_id = ? AND id IN (" +
                         anonymous_placeholders(descendants->size()) + ")");
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  bind_ids(*st, 2, *descendants);
  return st->collect<std::string>(read_ids);
}

// Reads all rows, decides in memory what differs, and only then writes. When nothing differs no
// transaction is opened.
Status KbIndexService::sync_scope(Connection conn, std::string_view user_id, const std::optional<std::string>& scope) {
  auto decks = scope_deck_ids(conn, user_id, scope);
  if (!decks) return fail(decks.error());
  if (decks->empty()) return {};
  // The LEFT JOIN keeps cards that have no index row yet; an inner join would hide exactly the
  // cards that need one.
  auto st = conn.prepare(
      "SELECT c.id, c.front_content, c.back_content, ci.content_hash, ci.topic, ci.has_formula "
      "FROM cards c LEFT JOIN card_index ci ON ci.card_id = c.id WHERE c.deck_id IN (" +
      anonymous_placeholders(decks->size()) + ")");
  if (!st) return fail(st.error());
  bind_ids(*st, 1, *decks);
  auto rows = st->collect<SyncRow>([](store::Row& row) {
    return SyncRow{row.text(0),          row.text(1),          row.text(2),
                   row.optional_text(3), row.optional_text(4), row.optional_int64(5)};
  });
  if (!rows) return fail(rows.error());

  // A planned write: reset chooses between kResetRow and kFormulaRow. The hash stays empty for the
  // latter, which does not bind it.
  struct Entry {
    bool reset;
    std::string card_id;
    std::string hash;
    bool formula;
  };
  std::vector<Entry> entries;
  for (const SyncRow& row : *rows) {
    std::string hash = content_hash(row.front, row.back);
    bool formula = detect_formula(row.front, row.back);
    // A missing topic counts as a reason too, so a row still waiting for its label is rewritten on
    // each sync even if its card did not change.
    if (!row.stored_hash || *row.stored_hash != hash || !row.topic) {
      entries.push_back({true, row.card_id, std::move(hash), formula});
    } else if (!row.has_formula || *row.has_formula != (formula ? 1 : 0)) {
      // The card is unchanged and labelled here, so only the flag is corrected: a stored 0 while
      // detect_formula now gives true leads to this entry.
      entries.push_back({false, row.card_id, {}, formula});
    }
  }
  if (entries.empty()) return {};
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  for (const Entry& entry : entries) {
    auto write = conn.prepare(entry.reset ? kResetRow : kFormulaRow);
    if (!write) return fail(write.error());
    if (entry.reset) {
      write->bind(1, entry.card_id).bind(2, user_id).bind(3, entry.formula).bind(4, entry.hash);
    } else {
      write->bind(1, entry.formula).bind(2, entry.card_id).bind(3, user_id);
    }
    if (auto done = write->run(); !done) return done;
  }
  return tx->commit();
}

// Size means cards lying directly in the top-level deck; those in its sub-decks do not add to it.
// The LEFT JOIN lets an empty deck appear with a count of 0, and equal counts are ordered by name.
Result<std::string> KbIndexService::collection_deck_path_hint(Connection conn, std::string_view user_id) {
  auto st = conn.prepare(
      "SELECT d.name, COUNT(c.id) as card_count FROM decks d LEFT JOIN cards c ON c.deck_id = d.id "
      "WHERE d.user_id = ?1 AND d.parent_id IS NULL GROUP BY d.id ORDER BY card_count DESC, d.name ASC LIMIT ?2");
  if (!st) return fail(st.error());
  st->bind(1, user_id).bind(2, static_cast<std::int64_t>(5));
  auto names = st->collect<std::string>([](store::Row& row) { return row.text(0); });
  if (!names) return fail(names.error());
  std::string hint;
  for (const std::string& name : *names) hint += (hint.empty() ? "" : ", ") + name;
  return hint;
}

Result<std::vector<std::string>> KbIndexService::top_topics(Connection conn, std::string_view user_id,
                                                            const std::optional<std::string>& scope,
                                                            std::uint32_t limit) {
  auto decks = scope_deck_ids(conn, user_id, scope);
  if (!decks || decks->empty()) return decks;
  // The deck ids take parameters 1 to n and the limit takes n + 1: with three decks the limit is
  // ?4.
  const std::size_t n = decks->size();
  auto st = conn.prepare(
      "SELECT ci.topic, COUNT(*) as cnt FROM card_index ci JOIN cards c ON c.id = ci.card_id "
      "WHERE c.deck_id IN (" +
      numbered_placeholders(1, n) +
      ") AND ci.topic IS NOT NULL "
      "GROUP BY ci.topic ORDER BY cnt DESC, ci.topic ASC LIMIT ?" +
      std::to_string(n + 1));
  if (!st) return fail(st.error());
  bind_ids(*st, 1, *decks);
  st->bind(static_cast<int>(n + 1), static_cast<std::int64_t>(limit));
  return st->collect<std::string>([](store::Row& row) { return row.text(0); });
}

// Nothing marks a card as handed out, so the same cards can come back until apply_labels gives
// them a topic. The user is ?1, hence the deck list starting at 2.
Result<std::vector<KbBatchCard>> KbIndexService::select_batch(Connection conn, std::string_view user_id,
                                                              const std::optional<std::string>& scope) {
  auto decks = scope_deck_ids(conn, user_id, scope);
  if (!decks) return fail(decks.error());
  if (decks->empty()) return std::vector<KbBatchCard>{};
  auto st = conn.prepare(
      "SELECT c.id, c.front_content FROM card_index ci JOIN cards c ON c.id = ci.card_id "
      "WHERE ci.user_id = ?1 AND ci.topic IS NULL AND c.deck_id IN (" +
      numbered_placeholders(2, decks->size()) + ") LIMIT " + std::to_string(kKbBatchSize));
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  bind_ids(*st, 2, *decks);
  return st->collect<KbBatchCard>([](store::Row& row) {
    return KbBatchCard{row.text(0), store::text_excerpt(row.text(1))};
  });
}

Result<std::uint32_t> KbIndexService::apply_labels(Connection conn, std::string_view user_id,
                                                   const std::set<std::string>& batch_ids,
                                                   const std::map<std::string, KbLabel>& labels, CivilDateTime now) {
  // Dropping the fraction gives the whole-second form that is stored, and the appended Z holds
  // only if the caller passes UTC.
  now.nanosecond = 0;
  const std::string indexed_at = format_datetime(now) + "Z";
  std::uint32_t labelled = 0;
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  for (const auto& [card_id, label] : labels) {
    // An id outside the batch writes nothing, even when it names a real card of the user.
    if (!batch_ids.contains(card_id)) continue;
    auto st = conn.prepare(
        "UPDATE card_index SET topic = ?1, question_type = ?2, indexed_at = ?3 "
        "WHERE card_id = ?4 AND user_id = ?5");
    if (!st) return fail(st.error());
    st->bind(1, label.topic).bind(2, label.question_type).bind(3, indexed_at).bind(4, card_id).bind(5, user_id);
    if (auto done = st->run(); !done) return fail(done.error());
    // Counts rows really changed, so a card whose index row has gone adds 0. It must be read right
    // after the run, before another statement changes the figure.
    labelled += static_cast<std::uint32_t>(conn.changes());
  }
  if (auto committed = tx->commit(); !committed) return fail(committed.error());
  return labelled;
}

// Uses the same conditions as select_batch, so 0 means no batch is left to fetch. Change the two
// together, or a loop driven by this count may end early or not at all.
Result<std::uint32_t> KbIndexService::remaining_count(Connection conn, std::string_view user_id,
                                                      const std::optional<std::string>& scope) {
  auto decks = scope_deck_ids(conn, user_id, scope);
  if (!decks) return fail(decks.error());
  if (decks->empty()) return 0u;
  auto st = conn.prepare(
      "SELECT COUNT(*) FROM card_index ci JOIN cards c ON c.id = ci.card_id "
      "WHERE ci.user_id = ?1 AND ci.topic IS NULL AND c.deck_id IN (" +
      numbered_placeholders(2, decks->size()) + ")");
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  bind_ids(*st, 2, *decks);
  auto count = st->scalar_int64();
  if (!count) return fail(count.error());
  return static_cast<std::uint32_t>(std::max<std::int64_t>(0, *count));
}

Result<KbIndexStatus> KbIndexService::status(Connection conn, std::string_view user_id,
                                             const std::optional<std::string>& scope) {
  auto decks = scope_deck_ids(conn, user_id, scope);
  if (!decks) return fail(decks.error());
  if (decks->empty()) return KbIndexStatus{};
  // Neither the card rows nor the index rows are read: each card's topic
  // comes off idx_card_index_card_labels.
  auto st = conn.prepare(
      "SELECT COUNT(*), COALESCE(SUM(CASE WHEN ci.topic IS NOT NULL THEN 1 ELSE 0 END), 0) "
      "FROM cards c INDEXED BY idx_cards_deck_figures "
      "LEFT JOIN card_index ci INDEXED BY idx_card_index_card_labels "
      "ON ci.card_id = c.id WHERE c.deck_id IN (" +
      anonymous_placeholders(decks->size()) + ")");
  if (!st) return fail(st.error());
  bind_ids(*st, 1, *decks);
  auto counts = st->first<KbIndexStatus>([](store::Row& row) {
    KbIndexStatus status;
    status.total = row.int32(0);
    status.indexed = row.int32(1);
    status.in_progress = status.indexed < status.total;
    return status;
  });
  if (!counts) return fail(counts.error());
  return counts->value_or(KbIndexStatus{});
}

}  // namespace travik::ai
