// The pull: per table, the rows whose change number is past this user's
// cursor, in keyset pages of 500 (seq=gt.<cursor>&order=seq.asc). Each page
// is read whole (one that does not decode is retried, then refused, nothing
// of it applied), applied, and only then is the cursor moved past it. A
// card page is completed with the schedules of its cards, a schedule page
// with its cards. Rows the store could not place yet (their deck has not
// arrived) are fetched again by id at the end of this and later pulls until
// they apply or their deletion arrives.
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <map>

#include "sync_payloads.h"
#include "sync_steps.h"

namespace travik::features::sync {

using facade::FfiSyncApplyReport;
using facade::FfiSyncCard;
using facade::FfiSyncDeck;
using facade::FfiSyncTombstone;

namespace {

// Serves as the page limit, as the number of ids in one fetch by id, and as the test for the last
// page: fewer rows than this end a table.
constexpr int kPage = 500;
// Card pages carry whole card texts.
const app::ReplyLimits kPageLimits{.max_bytes = 256LL * 1024 * 1024, .timeout_ms = 60'000};

// Gives an empty array for a body that is no list, which pull_table would take for the end of the
// table. Use it only on an answer that has passed not_an_array.
QJsonArray array_of(const app::BackendResponse& response) { return QJsonDocument::fromJson(response.body).array(); }

// Returns the reason a body cannot be a page, or nothing when it can. Broken JSON is reported with
// the parser's own text, well-formed JSON of another shape with a fixed one.
std::optional<QString> not_an_array(const app::BackendResponse& response) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
  if (error.error != QJsonParseError::NoError) return error.errorString();
  if (!document.isArray()) return QStringLiteral("the answer is not a list of rows");
  return std::nullopt;
}

// A read of `table` whose rows must decode with `decode` (checked before the page is taken).
template <class Decode>
std::expected<QJsonArray, SyncError> read_rows(RunContext& run, const QString& label, const QString& table,
                                               QUrlQuery query, Decode decode) {
  // The check runs the full decode and keeps only its error, so a bad row fails the call itself
  // and not a later step. Callers decode the returned rows a second time to get the values.
  auto outcome = run.transport.call({label,
                                     [table, query](app::BackendClient& client, app::BackendClient::Done done) {
                                       client.read(table, query, std::move(done), kPageLimits);
                                     },
                                     [decode](const app::BackendResponse& response) -> std::optional<QString> {
                                       if (auto bad = not_an_array(response)) return bad;
                                       auto rows = decode(array_of(response));
                                       if (!rows) return rows.error();
                                       return std::nullopt;
                                     }});
  if (!outcome) return std::unexpected(outcome.error());
  return array_of(*outcome);
}

// Each read starts from this query, so it is limited to the user's own rows; callers add their
// filters, order and limit.
QUrlQuery base_query(const RunContext& run, const char* columns) {
  QUrlQuery query;
  query.addQueryItem("select", columns);
  query.addQueryItem("user_id", "eq." + run.setup.user_id);
  return query;
}

template <class Row>
qint64 last_seq(const std::vector<Numbered<Row>>& page) {
  // The highest change number of the page, whatever the order of its rows; an empty page gives 0.
  qint64 seq = 0;
  for (const auto& row : page) seq = std::max(seq, row.seq);
  return seq;
}

// The ids of one kind ("decks" or "cards") that still wait to be applied; an unset mark reads as
// an empty list.
QStringList pending(RunContext& run, const QString& kind) {
  return run.marks.value(run.key("pending_" + kind)).toStringList();
}

// Records which rows of an apply must be fetched again and which are done.
void note_report(RunContext& run, const QString& kind, const QStringList& offered, const FfiSyncApplyReport& report) {
  // The offered ids leave the list first, then the skipped ones return to it. With a and b
  // waiting, an apply of b and c that skips c leaves a and c: a was not offered, so it keeps its
  // place.
  QStringList waiting = pending(run, kind);
  for (const QString& id : offered) waiting.removeAll(id);
  for (const auto& id : report.skipped) waiting.append(QString::fromStdString(id));
  waiting.removeDuplicates();
  run.marks.setValue(run.key("pending_" + kind), waiting);
}

// The readers of card and schedule pages, their stamps moved to this computer's clock.
auto card_reader(RunContext& run) {
  // The shift is asked for at each decode, not when the reader is made. The reader holds a
  // reference to the run and must not outlive it.
  return [&run](const QJsonArray& rows) { return read_cards(rows, run.stamps()); };
}
auto card_state_reader(RunContext& run) {
  return [&run](const QJsonArray& rows) { return read_card_states(rows, run.stamps()); };
}

// An empty list succeeds without a call to the store. Otherwise the skipped decks are recorded
// here, before pull_table moves the cursor past them, since no later page would bring them again.
StepResult apply_decks(RunContext& run, const std::vector<FfiSyncDeck>& decks) {
  if (decks.empty()) return std::nullopt;
  auto report = run.db.sync_apply_remote_decks(decks);
  if (!report) return store_error(report.error());
  QStringList ids;
  for (const auto& deck : decks) ids << QString::fromStdString(deck.id);
  note_report(run, "decks", ids, *report);
  return std::nullopt;
}

// The cloud's schedules (or cards) of `ids`, by id, in chunks of 500.
template <class Row, class Decode>
std::expected<std::vector<Numbered<Row>>, SyncError> fetch_by_id(RunContext& run, const QString& label,
                                                                 const QString& table, const char* columns,
                                                                 const QString& id_column, const QStringList& ids,
                                                                 Decode decode) {
  // An id the cloud does not hold has no row in the result, so callers must match rows by their
  // own id and not by position.
  std::vector<Numbered<Row>> rows;
  // 1,200 ids make three reads of 500, 500 and 200. An empty list makes none, which lets
  // complete_and_apply call this for a side that lacks nothing.
  for (qsizetype start = 0; start < ids.size(); start += kPage) {
    QUrlQuery query = base_query(run, columns);
    query.addQueryItem(id_column, in_list(ids.mid(start, kPage)));
    auto page = read_rows(run, label, table, query, decode);
    if (!page) return std::unexpected(page.error());
    // Dereferenced without a test because the same decode has already accepted these rows inside
    // read_rows.
    auto decoded = decode(*page);
    for (auto& row : *decoded) rows.push_back(std::move(row));
  }
  return rows;
}

// Goes by the cards alone: a schedule whose card is not in the map is ignored, and a card without
// a schedule is fused as a new one.
StepResult apply_cards(RunContext& run, const std::map<QString, RemoteCard>& cards,
                       const std::map<QString, RemoteCardState>& states) {
  if (cards.empty()) return std::nullopt;
  std::vector<FfiSyncCard> fused;
  QStringList ids;
  for (const auto& [id, card] : cards) {
    auto state = states.find(id);
    fused.push_back(fused_card(card, state == states.end() ? nullptr : &state->second));
    ids << id;
  }
  auto report = run.db.sync_apply_remote_cards(fused);
  if (!report) return store_error(report.error());
  // Noted before the media download, so the skipped cards stay recorded even if that download
  // fails.
  note_report(run, "cards", ids, *report);
  // A failed download counts as a failure of the whole page: the cursor stays, and the next pull
  // fetches and applies the same cards again. Applying a card twice must therefore do no harm.
  return download_missing_media(run, fused);
}

// Cards with their schedules: `cards` came from a page or a fetch; the
// schedules of those not in `states` are fetched.
StepResult complete_and_apply(RunContext& run, std::map<QString, RemoteCard> cards,
                              std::map<QString, RemoteCardState> states) {
  // Cards are filled in before schedules, because the second search runs over the completed card
  // map. For a page of schedules this fetches the cards, then finds no schedule missing; for a
  // page of cards the first fetch has nothing to ask for.
  QStringList missing_cards, missing_states;
  for (const auto& [id, state] : states)
    if (!cards.contains(id)) missing_cards << id;
  auto fetched_cards =
      fetch_by_id<RemoteCard>(run, "pull cards (fill)", "cards", kCardColumns, "id", missing_cards, card_reader(run));
  if (!fetched_cards) return fetched_cards.error();
  // Stored under the id in the row itself. A card the cloud no longer has stays out of the map,
  // and apply_cards then drops its schedule.
  for (auto& row : *fetched_cards) cards[row.row.id] = std::move(row.row);
  for (const auto& [id, card] : cards)
    if (!states.contains(id)) missing_states << id;
  auto fetched_states = fetch_by_id<RemoteCardState>(run, "pull card_state (fill)", "card_state", kCardStateColumns,
                                                     "card_id", missing_states, card_state_reader(run));
  if (!fetched_states) return fetched_states.error();
  for (auto& row : *fetched_states) states[row.row.card_id] = std::move(row.row);
  return apply_cards(run, cards, states);
}

// Pages of one table past its cursor; `apply` takes each decoded page.
template <class Row, class Decode, class Apply>
StepResult pull_table(RunContext& run, const QString& label, const QString& table, const char* columns, Decode decode,
                      Apply apply) {
  const QString cursor_key = run.key("cursor_" + table);
  while (true) {
    // Read again on each turn, so the next request starts from the mark the last page left. A
    // table never pulled starts at 0.
    const qint64 cursor = run.marks.value(cursor_key, 0).toLongLong();
    QUrlQuery query = base_query(run, columns);
    query.addQueryItem("seq", QStringLiteral("gt.%1").arg(cursor));
    query.addQueryItem("order", "seq.asc");
    query.addQueryItem("limit", QString::number(kPage));
    auto rows = read_rows(run, label, table, query, decode);
    if (!rows) return rows.error();
    // The check in read_rows has passed these rows through the same decode, so there is a value to
    // take.
    std::vector<Numbered<Row>> page = *decode(*rows);
    // Needed when the row count is a multiple of 500: after a last full page, one more request
    // comes back empty and ends the loop.
    if (page.empty()) return std::nullopt;
    // A failure returns before the cursor moves, so the page comes again on the next pull and none
    // of its rows is passed over.
    if (auto failed = apply(page)) return failed;
    // With the cursor at 1200 and a full page ending at seq 1730, the mark becomes 1730 and the
    // next request asks for gt.1730. Gaps in the numbers do not matter. The maximum keeps the
    // cursor from moving back.
    run.marks.setValue(cursor_key, std::max(cursor, last_seq(page)));
    run.marks.sync();
    if (static_cast<int>(page.size()) < kPage) return std::nullopt;
  }
}

StepResult pull_decks(RunContext& run) {
  // Used for the pages and for the second fetch, so both apply the same rules and the same clock
  // shift.
  auto decode = [&run](const QJsonArray& rows) { return read_decks(rows, run.setup.user_id, run.stamps()); };
  if (auto failed = pull_table<FfiSyncDeck>(run, "pull decks", "decks", kDeckColumns, decode,
                                            [&run](const std::vector<Numbered<FfiSyncDeck>>& page) {
                                              std::vector<FfiSyncDeck> decks;
                                              for (const auto& row : page) decks.push_back(row.row);
                                              return apply_decks(run, decks);
                                            }))
    return failed;
  // Decks that waited for a parent: fetched again now that every page is in.
  const QStringList waiting = pending(run, "decks");
  // Ids can be here from this pull or from an earlier one, as the list is kept in the marks.
  if (waiting.isEmpty()) return std::nullopt;
  auto fetched = fetch_by_id<FfiSyncDeck>(run, "pull decks (again)", "decks", kDeckColumns, "id", waiting, decode);
  if (!fetched) return fetched.error();
  std::vector<FfiSyncDeck> decks;
  for (const auto& row : *fetched) decks.push_back(row.row);
  run.marks.setValue(run.key("pending_decks"), QStringList());  // gone from the cloud: nothing to wait for
  // Decks that are skipped once more go back on the list through note_report and are tried again
  // at the next pull.
  return apply_decks(run, decks);
}

StepResult pull_cards(RunContext& run) {
  // Passes no schedules, so complete_and_apply fetches those of the whole page. Keying the map by
  // id leaves one entry per card, the last one read.
  if (auto failed = pull_table<RemoteCard>(run, "pull cards", "cards", kCardColumns, card_reader(run),
                                           [&run](const std::vector<Numbered<RemoteCard>>& page) {
                                             std::map<QString, RemoteCard> cards;
                                             for (const auto& row : page) cards[row.row.id] = row.row;
                                             return complete_and_apply(run, std::move(cards), {});
                                           }))
    return failed;
  // The schedule table has a cursor of its own: a schedule that changed while its card's content
  // did not turns up only in this pass. A card new in both tables is applied in both passes, with
  // the same result wanted from each.
  if (auto failed =
          pull_table<RemoteCardState>(run, "pull card_state", "card_state", kCardStateColumns, card_state_reader(run),
                                      [&run](const std::vector<Numbered<RemoteCardState>>& page) {
                                        std::map<QString, RemoteCardState> states;
                                        for (const auto& row : page) states[row.row.card_id] = row.row;
                                        return complete_and_apply(run, {}, std::move(states));
                                      }))
    return failed;
  // Read after both passes, since either can add cards to the list or take them off.
  const QStringList waiting = pending(run, "cards");
  if (waiting.isEmpty()) return std::nullopt;
  auto fetched =
      fetch_by_id<RemoteCard>(run, "pull cards (again)", "cards", kCardColumns, "id", waiting, card_reader(run));
  if (!fetched) return fetched.error();
  std::map<QString, RemoteCard> cards;
  for (const auto& row : *fetched) cards[row.row.id] = row.row;
  run.marks.setValue(run.key("pending_cards"), QStringList());
  return complete_and_apply(run, std::move(cards), {});
}

// Deletions have their own cursor and go through the same loop: a failed apply leaves the cursor
// where it was, and the page is fetched again.
StepResult pull_tombstones(RunContext& run) {
  auto decode = [&run](const QJsonArray& rows) { return read_tombstones(rows, run.stamps()); };
  return pull_table<FfiSyncTombstone>(run, "pull tombstones", "sync_tombstones", kTombstoneColumns, decode,
                                      [&run](const std::vector<Numbered<FfiSyncTombstone>>& page) -> StepResult {
                                        std::vector<FfiSyncTombstone> tombstones;
                                        for (const auto& row : page) tombstones.push_back(row.row);
                                        auto applied = run.db.sync_apply_remote_tombstones(tombstones);
                                        if (!applied) return store_error(applied.error());
                                        // A deleted row is no longer waited for.
                                        for (const QString kind : {"decks", "cards"}) {
                                          // Without this, a deleted row would be asked for by id
                                          // until a fetch found it gone. Both lists are searched
                                          // for each id, whatever type the deletion names.
                                          QStringList waiting = pending(run, kind);
                                          for (const auto& t : tombstones)
                                            waiting.removeAll(QString::fromStdString(t.entity_id));
                                          run.marks.setValue(run.key("pending_" + kind), waiting);
                                        }
                                        return std::nullopt;
                                      });
}

}  // namespace

// Shared with the push: a store failure becomes a sync error that carries the store's own display
// text.
SyncError store_error(const facade::FfiError& error) {
  return SyncError::of(SyncError::Kind::storeFailed, QString::fromStdString(error.display()));
}

// Builds an in filter: the ids a and b give in.("a","b"). An id with a quote or a backslash is
// left out, because it would upset the quoting of the whole list; its row is then simply not asked
// for.
QString in_list(const QStringList& ids) {
  QStringList quoted;
  for (const QString& id : ids)
    if (!id.contains('"') && !id.contains('\\')) quoted << '"' + id + '"';
  return "in.(" + quoted.join(',') + ")";
}

// Decks go first because a card whose deck has not arrived is skipped and has to wait. Deletions
// go last, so they also clear ids that the two earlier steps have just put on the waiting lists.
// The first failure ends the pull, but pages already applied keep their moved cursors.
StepResult pull_remote_changes(RunContext& run) {
  if (auto failed = pull_decks(run)) return failed;
  if (auto failed = pull_cards(run)) return failed;
  return pull_tombstones(run);
}

}  // namespace travik::features::sync
