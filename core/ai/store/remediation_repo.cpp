/*
 * Moves proposals through their life in the database: a row starts as GENERATED and is resolved
 * once by apply or reject. Reads share one column list and go through query, read_rows and
 * convert, which checks the diagnosis, status and cards before a row is handed out. apply reads
 * the proposal this way first, then writes its cards and the new status in one transaction.
 */
#include "core/ai/store/remediation_repo.h"

#include <initializer_list>

#include "core/ai/store/card_html_sanitizer.h"
#include "core/ai/store/new_card_insert.h"
#include "core/ai/store/store_time.h"
#include "core/ai/text_util.h"
#include "core/store/types/uuid.h"

namespace travik::ai {

namespace {

// Selecting from decks makes the ownership check part of the write: if deck ?4 is not the user's,
// the SELECT yields no row and nothing is inserted, without an SQL error.
constexpr std::string_view kInsert =
    "INSERT INTO remediation_proposals (id, user_id, card_id, deck_id, diagnosis, trigger_reason, "
    "rationale, proposed_cards, status, source_model, origin) "
    "SELECT ?1, ?2, ?3, d.id, ?5, ?6, ?7, ?8, 'GENERATED', ?9, ?10 FROM decks d "
    "WHERE d.id = ?4 AND d.user_id = ?2";

// The order here fixes the indexes used in convert and the array size of RawProposal; a new column
// must be added in all of them and in the loop of read_rows.
constexpr std::string_view kColumns =
    "SELECT id, user_id, card_id, deck_id, diagnosis, trigger_reason, rationale, proposed_cards, status, "
    "source_model, origin, created_at FROM remediation_proposals ";

// Sets only the texts, type and update time, so the statement leaves the card's scheduling columns
// as they were.
constexpr std::string_view kRewriteCard =
    "UPDATE cards SET front_content = ?1, back_content = ?2, card_type = ?3, updated_at = ?4 "
    "WHERE id = ?5 AND deck_id IN (SELECT id FROM decks WHERE user_id = ?6)";

// Matches by id alone, since apply has already looked the proposal up under both id and user.
constexpr std::string_view kResolve =
    "UPDATE remediation_proposals SET status = ?1, resolved_at = ?2, outcome = ?3 WHERE id = ?4";

// The status condition keeps an earlier resolution and its time from being overwritten.
constexpr std::string_view kReject =
    "UPDATE remediation_proposals SET status = 'REJECTED', resolved_at = ?3, "
    "outcome = 'rejected' WHERE id = ?1 AND user_id = ?2 AND status = 'GENERATED'";

// The stored columns as text; converted after the statement finished so a
// bad row fails the whole list.
struct RawProposal {
  std::string columns[12];
};

// Parses the three checked columns before moving any text out, because the error messages still
// quote the raw values. Status is checked before cards, so a row bad in both reports index 8, not
// 7.
Result<RemediationProposalRow> convert(RawProposal raw) {
  auto column_error = [](int column, const std::string& message) {
    return TravikError::database("Conversion error from type Text at index: " + std::to_string(column) + ", " +
                                 message);
  };
  auto diagnosis = RemediationDiagnosis::from_str(raw.columns[4]);
  // The comparison with as_str admits only the exact spelling that insert writes, whatever else
  // from_str may accept.
  if (!diagnosis || raw.columns[4] != diagnosis->as_str()) {
    return fail(column_error(4, "bad diagnosis '" + raw.columns[4] + "'"));
  }
  auto status = ProposalStatus::from_str(raw.columns[8]);
  if (!status) return fail(column_error(8, status.error().display()));
  auto cards = parse_proposed_cards_json(raw.columns[7]);
  if (!cards) {
    return fail(column_error(7, "Serialization error: remediation cards deserialize: " + cards.error()));
  }
  RemediationProposalRow row;
  row.id = std::move(raw.columns[0]);
  row.user_id = std::move(raw.columns[1]);
  row.card_id = std::move(raw.columns[2]);
  row.deck_id = std::move(raw.columns[3]);
  row.diagnosis = *diagnosis;
  row.trigger_reason = std::move(raw.columns[5]);
  row.rationale = std::move(raw.columns[6]);
  row.cards = std::move(*cards);
  row.status = *status;
  row.source_model = std::move(raw.columns[9]);
  row.origin = std::move(raw.columns[10]);
  row.created_at = std::move(raw.columns[11]);
  return row;
}

Result<std::vector<RemediationProposalRow>> read_rows(store::Statement& st) {
  auto raws = st.collect<RawProposal>([](store::Row& row) {
    RawProposal raw;
    for (int i = 0; i < 12; ++i) raw.columns[i] = row.text(i);
    return raw;
  });
  if (!raws) return fail(raws.error());
  std::vector<RemediationProposalRow> rows;
  rows.reserve(raws->size());
  for (RawProposal& raw : *raws) {
    auto row = convert(std::move(raw));
    if (!row) return fail(row.error());
    rows.push_back(std::move(*row));
  }
  return rows;
}

// `where` becomes part of the SQL as it stands, so caller data belongs in `values`, where the
// first entry is bound to ?1, the second to ?2.
Result<std::vector<RemediationProposalRow>> query(store::Connection conn, std::string_view where,
                                                  std::initializer_list<std::string_view> values) {
  auto st = conn.prepare(std::string(kColumns) + std::string(where));
  if (!st) return fail(st.error());
  int index = 0;
  for (std::string_view value : values) st->bind(++index, value);
  return read_rows(*st);
}

}  // namespace

Result<ProposalStatus> ProposalStatus::from_str(std::string_view text) {
  if (text == "GENERATED") return ProposalStatus(Generated);
  if (text == "ACCEPTED") return ProposalStatus(Accepted);
  if (text == "EDITED") return ProposalStatus(Edited);
  if (text == "REJECTED") return ProposalStatus(Rejected);
  return fail(TravikError::invalid_input("Unknown remediation status: " + std::string(text)));
}

const char* ProposalStatus::as_str() const {
  switch (value_) {
    case Generated: return "GENERATED";
    case Accepted: return "ACCEPTED";
    case Edited: return "EDITED";
    case Rejected: return "REJECTED";
  }
  // No enumerator reaches this; it gives a result for a value outside the enum.
  return "GENERATED";
}

Status RemediationRepo::insert(const NewProposal& p) const {
  auto st = conn_.prepare(kInsert);
  if (!st) return fail(st.error());
  st->bind(1, p.id).bind(2, p.user_id).bind(3, p.card_id).bind(4, p.deck_id).bind(5, p.diagnosis.as_str());
  st->bind(6, p.trigger_reason).bind(7, p.rationale).bind(8, proposed_cards_json(p.cards));
  st->bind(9, p.source_model).bind(10, p.origin);
  if (auto done = st->run(); !done) return done;
  // Read right after the successful run, as it counts the rows of the latest write; 0 means the
  // SELECT found no such deck for the user.
  if (conn_.changes() == 0) return fail(TravikError::not_found("Deck", p.deck_id));
  return {};
}

Result<std::vector<RemediationProposalRow>> RemediationRepo::find_pending_for_card(std::string_view card_id,
                                                                                   std::string_view user_id) const {
  // created_at is fixed-width text with the year first, so sorting it as text sorts by time.
  return query(conn_, "WHERE card_id = ?1 AND user_id = ?2 AND status = 'GENERATED' ORDER BY created_at DESC",
               {card_id, user_id});
}

Result<std::vector<RemediationProposalRow>> RemediationRepo::find_pending_for_user(std::string_view user_id) const {
  return query(conn_, "WHERE user_id = ?1 AND status = 'GENERATED' ORDER BY created_at DESC", {user_id});
}

// Refuses unknown and resolved proposals before it opens the transaction, so those calls write
// nothing.
Result<std::uint32_t> RemediationRepo::apply(std::string_view proposal_id, std::string_view user_id,
                                             const std::optional<std::vector<ProposedCard>>& edited_cards,
                                             const CivilDateTime& now) const {
  auto found = query(conn_, "WHERE id = ?1 AND user_id = ?2", {proposal_id, user_id});
  if (!found) return fail(found.error());
  if (found->empty()) return fail(TravikError::not_found("RemediationProposal", std::string(proposal_id)));
  const RemediationProposalRow& proposal = found->front();
  if (proposal.status != ProposalStatus::Generated) {
    return fail(TravikError::invalid_input("Proposal " + std::string(proposal_id) + " already resolved"));
  }
  // Presence decides, not content: an empty edited list adds no cards yet still resolves the
  // proposal as EDITED. The reference points into the argument or into `found`, which both outlast
  // the loop.
  const std::vector<ProposedCard>& cards = edited_cards ? *edited_cards : proposal.cards;

  // The card writes and the resolution share this transaction; a failed statement below returns
  // before commit is reached.
  auto tx = store::Transaction::begin(conn_);
  if (!tx) return fail(tx.error());
  // Cards: due today (a calendar day, as every card's due date), created
  // and updated in the canonical form that last-write-wins compares; the
  // proposal's own time in the AI tables' form. Model text is cleaned as
  // drafts are before it becomes a card.
  const std::string due_day = format_date(now.date);
  const std::string stamp = format_canonical(now);
  std::uint32_t added = 0;
  for (const ProposedCard& card : cards) {
    // A blank front is skipped before any statement is prepared and is not counted; a blank back
    // is accepted.
    if (trim_unicode_ws(card.front).empty()) continue;
    const std::string front = sanitize_card_html(card.front);
    const std::string back = sanitize_card_html(card.back);
    // Each rewrite targets the proposal's one card, so with two of them the later texts remain.
    // The two statements number their parameters differently, hence the separate binds.
    bool rewrite = card.kind == ProposedCardKind::RewriteOf;
    auto st = conn_.prepare(rewrite ? kRewriteCard : kInsertCard);
    if (!st) return fail(st.error());
    if (rewrite) {
      st->bind(1, front).bind(2, back).bind(3, card.card_type).bind(4, stamp);
      st->bind(5, proposal.card_id).bind(6, user_id);
    } else {
      st->bind(1, new_uuid_v4()).bind(2, proposal.deck_id).bind(3, front).bind(4, back);
      st->bind(5, card.card_type).bind(6, due_day).bind(7, stamp);
    }
    if (auto done = st->run(); !done) return fail(done.error());
    // One rewrite, two new cards and a new card with a blank front return 2.
    if (!rewrite) ++added;
  }
  auto resolve = conn_.prepare(kResolve);
  if (!resolve) return fail(resolve.error());
  // Depends on whether edited cards were passed, not on whether they differ from the stored ones.
  resolve->bind(1, edited_cards ? "EDITED" : "ACCEPTED").bind(2, sql_clock_text(now));
  resolve->bind(3, edited_cards ? "edited" : "accepted").bind(4, proposal_id);
  if (auto done = resolve->run(); !done) return fail(done.error());
  if (auto done = tx->commit(); !done) return fail(done.error());
  return added;
}

Status RemediationRepo::reject(std::string_view proposal_id, std::string_view user_id, const CivilDateTime& now) const {
  auto st = conn_.prepare(kReject);
  if (!st) return fail(st.error());
  // Here ?3 is the time, unlike kResolve, where it is the outcome.
  st->bind(1, proposal_id).bind(2, user_id).bind(3, sql_clock_text(now));
  return st->run();
}

Result<std::vector<OutcomeCount>> RemediationRepo::outcome_stats(const std::optional<std::string>& user_id) const {
  std::string sql = "SELECT diagnosis, outcome, COUNT(*) FROM remediation_proposals WHERE outcome IS NOT NULL";
  // Added under the same condition as the bind below, so the parameter exists exactly when a value
  // is bound to it.
  if (user_id) sql += " AND user_id = ?1";
  // Two accepted proposals and one rejected with the same diagnosis give two rows, with counts 2
  // and 1.
  sql += " GROUP BY diagnosis, outcome ORDER BY diagnosis ASC, outcome ASC";
  auto st = conn_.prepare(sql);
  if (!st) return fail(st.error());
  if (user_id) st->bind(1, *user_id);
  return st->collect<OutcomeCount>([](store::Row& row) {
    return OutcomeCount{row.text(0), row.text(1), row.int64(2)};
  });
}

}  // namespace travik::ai
