// The push: dirty decks in batches of 500, the media their cards name,
// cards with their schedules in batches of 100 (at most four batches in
// flight, each card batch before its schedule batch), then deletions in
// batches of 500. Upserts ask for the rows the cloud copy took back; a row
// it did not take is read back: the same version counts as sent, another
// (an older-stamped winner, or none after a deletion) is applied here at
// once, so nothing is marked clean while it differs from the cloud copy.
// Only the rows taken are marked, exactly as sent.
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <map>

#include "backed_up_media.h"
#include "sync_payloads.h"
#include "sync_steps.h"
#include "app/ui/text/core_text.h"

namespace travik::features::sync {

using facade::FfiSyncCard;
using facade::FfiSyncDeck;
using facade::FfiSyncTombstone;

namespace {

// Cards go in smaller batches than decks or deletions, as each row carries the card's whole text.
constexpr size_t kDeckBatch = 500;
constexpr size_t kCardBatch = 100;
constexpr size_t kTombstoneBatch = 500;
constexpr int kCardBatchesInFlight = 4;
const app::ReplyLimits kEchoLimits{.max_bytes = 256LL * 1024 * 1024, .timeout_ms = 60'000};

using ui::q;

// Checks only that the body is a list. The rows are judged later, by returned_ids or by the strict
// readers.
std::optional<QString> rows_answer(const app::BackendResponse& response) {
  if (!QJsonDocument::fromJson(response.body).isArray()) return QStringLiteral("the answer is not a list of rows");
  return std::nullopt;
}

// The conflict argument names the columns that identify a row, so sending the same row again meets
// the existing one. With want_rows off, the check is left empty and the body is not looked at.
SyncTransport::Call upsert(const QString& label, const QString& table, QJsonArray rows, const QString& conflict,
                           bool want_rows) {
  return {label,
          [table, rows = std::move(rows), conflict, want_rows](app::BackendClient& c, app::BackendClient::Done done) {
            c.insert(table, rows, conflict, std::move(done), want_rows);
          },
          want_rows ? SyncTransport::Check(rows_answer) : SyncTransport::Check()};
}

// The key differs by table: decks and cards answer with "id", schedules with "card_id".
std::set<QString> returned_ids(const app::BackendResponse& response, const char* key) {
  std::set<QString> ids;
  for (const QJsonValue& row : QJsonDocument::fromJson(response.body).array())
    ids.insert(row.toObject().value(key).toString());
  return ids;
}

// Reads rows of `table` by id, all pages of 500.
std::expected<QJsonArray, SyncError> read_by_id(RunContext& run, const QString& table, const char* columns,
                                                const QString& id_column, const QStringList& ids) {
  // Rows come back undecoded, and an id without a cloud row is simply absent. 1,200 ids take three
  // reads.
  QJsonArray all;
  for (qsizetype start = 0; start < ids.size(); start += 500) {
    QUrlQuery query;
    query.addQueryItem("select", columns);
    query.addQueryItem("user_id", "eq." + run.setup.user_id);
    query.addQueryItem(id_column, in_list(ids.mid(start, 500)));
    auto outcome = run.transport.call({"push check " + table,
                                       [table, query](app::BackendClient& c, app::BackendClient::Done done) {
                                         c.read(table, query, std::move(done), kEchoLimits);
                                       },
                                       rows_answer});
    if (!outcome) return std::unexpected(outcome.error());
    for (const QJsonValue& row : QJsonDocument::fromJson(outcome->body).array()) all.append(row);
  }
  return all;
}

// ---- decks ----

StepResult settle_decks(RunContext& run, const std::vector<FfiSyncDeck>& sent, const std::set<QString>& taken) {
  // Sorts a batch into rows to mark and rows to replace. A deck the upsert returned is marked at
  // once; the others are read back and compared, and the cloud's version either equals the sent
  // one or wins over it.
  std::vector<FfiSyncDeck> marked;
  QStringList unconfirmed;
  for (const auto& deck : sent) {
    if (taken.contains(q(deck.id)))
      marked.push_back(deck);
    else
      unconfirmed << q(deck.id);
  }
  if (!unconfirmed.isEmpty()) {
    auto rows = read_by_id(run, "decks", kDeckColumns, "id", unconfirmed);
    if (!rows) return rows.error();
    auto held = read_decks(*rows, run.setup.user_id, run.stamps());
    // Rows were asked for and arrived but cannot be decoded: the batch stops here with none of its
    // decks marked.
    if (!held) return SyncError::of(SyncError::Kind::refused, held.error());
    std::vector<FfiSyncDeck> winners;
    for (const auto& [deck, seq] : *held) {
      auto mine = std::ranges::find(sent, deck.id, &FfiSyncDeck::id);
      // Compares the whole deck, not just its id. If the cloud holds the same id with another
      // title, say, its deck goes to the winners and replaces the local one.
      if (mine != sent.end() && *mine == deck)
        marked.push_back(deck);
      else
        winners.push_back(deck);
    }
    // Winners reach the store before anything is marked, so a failed apply leaves the whole batch
    // unmarked and it is sent again.
    if (!winners.empty()) {
      auto applied = run.db.sync_apply_remote_decks(winners);
      if (!applied) return store_error(applied.error());
    }
  }
  if (!marked.empty()) {
    auto done = run.db.sync_mark_decks_pushed(marked);
    if (!done) return store_error(done.error());
  }
  return std::nullopt;
}

StepResult push_decks(RunContext& run, const std::vector<FfiSyncDeck>& decks) {
  // 1,200 decks go as 500, 500 and 200. Each batch is settled before the next is sent, so a
  // failure in the second leaves the first one marked and only the rest to repeat.
  for (size_t start = 0; start < decks.size(); start += kDeckBatch) {
    const std::vector<FfiSyncDeck> batch(decks.begin() + start,
                                         decks.begin() + std::min(decks.size(), start + kDeckBatch));
    QJsonArray rows;
    for (const auto& deck : batch) rows.append(deck_payload(deck, run.setup.user_id, run.stamps()));
    auto outcome = run.transport.call(upsert("decks upsert", "decks", rows, "id", true));
    if (!outcome) return outcome.error();
    if (auto failed = settle_decks(run, batch, returned_ids(*outcome, "id"))) return failed;
    run.progress.decks_done += static_cast<int64_t>(batch.size());
    run.publish();
  }
  return std::nullopt;
}

// ---- cards ----

StepResult settle_cards(RunContext& run, const std::vector<FfiSyncCard>& sent, const std::set<QString>& cards_taken,
                        const std::set<QString>& states_taken) {
  // A card spans two cloud rows, so it counts as sent only when both came back. If its content was
  // taken but its schedule was not, both are read again and judged together.
  std::vector<FfiSyncCard> marked;
  QStringList unconfirmed;
  for (const auto& card : sent) {
    if (cards_taken.contains(q(card.id)) && states_taken.contains(q(card.id)))
      marked.push_back(card);
    else
      unconfirmed << q(card.id);
  }
  if (!unconfirmed.isEmpty()) {
    auto card_rows = read_by_id(run, "cards", kCardColumns, "id", unconfirmed);
    if (!card_rows) return card_rows.error();
    auto state_rows = read_by_id(run, "card_state", kCardStateColumns, "card_id", unconfirmed);
    if (!state_rows) return state_rows.error();
    auto contents = read_cards(*card_rows, run.stamps());
    auto states = read_card_states(*state_rows, run.stamps());
    if (!contents) return SyncError::of(SyncError::Kind::refused, contents.error());
    if (!states) return SyncError::of(SyncError::Kind::refused, states.error());
    // Indexed by card id because the two reads are separate and their rows need not come in the
    // same order.
    std::map<QString, RemoteCardState> state_of;
    for (auto& [state, seq] : *states) state_of[state.card_id] = state;
    std::vector<FfiSyncCard> winners;
    for (const auto& [content, seq] : *contents) {
      auto state = state_of.find(content.id);
      // Builds the cloud's version the way the pull does, so that it can be compared with the sent
      // card as one value. A null state stands for a card without a schedule row.
      const FfiSyncCard held = fused_card(content, state == state_of.end() ? nullptr : &state->second);
      auto mine = std::ranges::find(sent, held.id, &FfiSyncCard::id);
      if (mine != sent.end() && *mine == held)
        marked.push_back(held);
      else
        winners.push_back(held);
    }
    // As with decks, the cloud's versions are stored first and the marks follow.
    if (!winners.empty()) {
      auto applied = run.db.sync_apply_remote_cards(winners);
      if (!applied) return store_error(applied.error());
    }
  }
  if (!marked.empty()) {
    auto done = run.db.sync_mark_cards_pushed(marked);
    if (!done) return store_error(done.error());
  }
  return std::nullopt;
}

StepResult push_cards(RunContext& run, const std::vector<FfiSyncCard>& cards) {
  // Filled by the callbacks of all chains through references, so they must stay alive until
  // run_chains has returned. They are read only after that.
  std::set<QString> cards_taken, states_taken;
  std::vector<SyncTransport::Chain> chains;
  // 250 cards make three chains of 100, 100 and 50, each with one call for contents and one for
  // schedules over the same cards.
  for (size_t start = 0; start < cards.size(); start += kCardBatch) {
    const size_t end = std::min(cards.size(), start + kCardBatch);
    QJsonArray contents, states;
    for (size_t i = start; i < end; ++i) {
      contents.append(card_payload(cards[i], run.setup.user_id, run.stamps()));
      states.append(card_state_payload(cards[i], run.setup.user_id, run.stamps()));
    }
    const QString size = QString::number(end - start);
    SyncTransport::Chain chain;
    chain.calls = {upsert("cards upsert (batch of " + size + ")", "cards", contents, "id", true),
                   upsert("card_state upsert (batch of " + size + ")", "card_state", states, "card_id", true)};
    // Step 0 is the answer to the card upsert, step 1 the one for the schedules. Progress moves
    // only at step 1, when both halves of the batch are in. The count is captured by value because
    // start and end change with each turn of the loop.
    chain.then = [&run, &cards_taken, &states_taken, count = end - start](
                     size_t step, const app::BackendResponse& response) -> std::optional<SyncError> {
      if (step == 0) {
        cards_taken.merge(returned_ids(response, "id"));
        return std::nullopt;
      }
      states_taken.merge(returned_ids(response, "card_id"));
      run.progress.cards_done += static_cast<int64_t>(count);
      run.publish();
      return std::nullopt;
    };
    chains.push_back(std::move(chain));
  }
  // Settling waits for all chains. If one fails, no card is marked, not even in batches that got
  // through; they stay dirty and go out again, where the upsert by id meets the rows already
  // there.
  if (auto failed = run.transport.run_chains(std::move(chains), kCardBatchesInFlight)) return failed;
  return settle_cards(run, cards, cards_taken, states_taken);
}

// ---- deletions ----

StepResult push_tombstones(RunContext& run, const std::vector<FfiSyncTombstone>& tombstones) {
  // Deletions ask for no rows back, so there is nothing to settle: an accepted call counts for its
  // whole batch. A row is identified by user, entity type and entity id together.
  for (size_t start = 0; start < tombstones.size(); start += kTombstoneBatch) {
    QJsonArray rows;
    for (size_t i = start; i < std::min(tombstones.size(), start + kTombstoneBatch); ++i)
      rows.append(tombstone_payload(tombstones[i], run.setup.user_id, run.stamps()));
    auto outcome = run.transport.call(
        upsert("tombstones upsert", "sync_tombstones", rows, "user_id,entity_type,entity_id", false));
    if (!outcome) return outcome.error();
  }
  // Spares the store a call with an empty list; the loop above has then sent nothing.
  if (tombstones.empty()) return std::nullopt;
  // Marks all batches at once after the last one. If a later batch fails, the earlier ones stay
  // unmarked as well and are sent again.
  auto done = run.db.sync_mark_tombstones_pushed(run.setup.user_id.toStdString(), tombstones);
  if (!done) return store_error(done.error());
  return std::nullopt;
}

}  // namespace

// Only reads the store and sends nothing, so a store failure here leaves the cloud untouched. The
// plan is a snapshot: the push sends and marks these values, not what the store holds by then.
std::expected<PushPlan, SyncError> plan_push(RunContext& run) {
  const std::string user = run.setup.user_id.toStdString();
  PushPlan plan;
  auto decks = run.db.sync_local_dirty_decks(user);
  if (!decks) return std::unexpected(store_error(decks.error()));
  auto cards = run.db.sync_local_dirty_cards(user);
  if (!cards) return std::unexpected(store_error(cards.error()));
  auto tombstones = run.db.sync_local_tombstones(user);
  if (!tombstones) return std::unexpected(store_error(tombstones.error()));
  plan.decks = std::move(*decks);
  plan.cards = std::move(*cards);
  plan.tombstones = std::move(*tombstones);
  // Media names are gathered from both sides of the changed cards only. The set holds a file named
  // by several cards once, and names that is_safe_media_name turns down are never uploaded.
  for (const auto& card : plan.cards)
    for (const auto* side : {&card.front_content, &card.back_content})
      for (const QString& name : referenced_media_names(q(*side)))
        if (is_safe_media_name(name)) plan.media.insert(name);
  return plan;
}

// Decks go before the cards that belong to them, and media before the cards that name the files,
// so another device does not meet a card ahead of what it needs. A failure stops the later steps,
// while deck batches already settled stay marked.
StepResult push_local_changes(RunContext& run, const PushPlan& plan) {
  if (auto failed = push_decks(run, plan.decks)) return failed;
  if (auto failed = upload_media(run, plan.media)) return failed;
  if (auto failed = push_cards(run, plan.cards)) return failed;
  return push_tombstones(run, plan.tombstones);
}

}  // namespace travik::features::sync
