/*
 * Converts decks, cards, card states and tombstones between the local records and the server's
 * JSON rows. The payload functions build one object per record, with its updated_at or deleted_at
 * moved to the server's clock. The read functions go the other way through read_page, which runs a
 * RowReader over each row and gives back the whole page or the first error. Cards and their states
 * arrive as separate rows, and fused_card joins a pair into one local record.
 */
#include "sync_payloads.h"
#include "app/ui/text/core_text.h"

#include <cmath>
#include <limits>

namespace travik::features::sync {

using facade::FfiSyncCard;
using facade::FfiSyncDeck;
using facade::FfiSyncSchedule;
using facade::FfiSyncTombstone;

// The names in these lists match the keys the read functions below look up, plus the seq that
// read_page takes from each row; a key added to a reader needs its column here too.
const char* const kDeckColumns = "id,user_id,name,description,parent_id,updated_at,seq";
const char* const kCardColumns = "id,deck_id,front_content,back_content,card_type,updated_at,seq";
const char* const kCardStateColumns =
    "card_id,stability,difficulty,interval_days,lapses,due_date,state,due_timestamp,last_review,learning_step,"
    "repetitions,ease_factor,suspended,buried,updated_at,seq";
const char* const kTombstoneColumns = "entity_type,entity_id,deleted_at,seq";

namespace {

using ui::q;
// Local records use an empty text for "none" and the server uses null; optional_text turns null
// back into an empty text.
QJsonValue text_or_null(const std::string& text) { return text.empty() ? QJsonValue() : QJsonValue(q(text)); }

// Reads one row's members, remembering the first one that is missing or mistyped.
class RowReader {
 public:
  // A value that is no object converts to an empty one, so the later lookups simply miss and the
  // error set here is the one kept.
  explicit RowReader(const QJsonValue& value) : row_(value.toObject()), ok_(value.isObject()) {
    if (!ok_) error_ = "a row is not an object";
  }

  std::string text(const char* key) {
    const QJsonValue v = row_.value(key);
    // The comma runs fail() first and then returns an empty text, so the caller can go on reading
    // the row.
    if (!v.isString()) return fail(key), std::string();
    return v.toString().toStdString();
  }
  std::string optional_text(const char* key) {
    const QJsonValue v = row_.value(key);
    // Absent and null mean the same; a value of another type is still an error.
    if (v.isUndefined() || v.isNull()) return {};
    if (!v.isString()) return fail(key), std::string();
    return v.toString().toStdString();
  }
  // The fallback stands in for an absent or null value. It is also returned on a wrong type, but
  // then the row has failed.
  double optional_number(const char* key, double fallback = 0.0) {
    const QJsonValue v = row_.value(key);
    if (v.isUndefined() || v.isNull()) return fallback;
    if (!v.isDouble() || !std::isfinite(v.toDouble())) return fail(key), fallback;
    return v.toDouble();
  }
  // A whole number within 32 bits.
  int32_t optional_int(const char* key) {
    const double d = optional_number(key);
    // 3.0 passes as 3, while 2.5 and 2147483648 fail. The range must be checked before the cast,
    // which is undefined for a double that does not fit.
    if (d != std::trunc(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
      return fail(key), 0;
    return static_cast<int32_t>(d);
  }
  bool optional_bool(const char* key) {
    const QJsonValue v = row_.value(key);
    if (v.isUndefined() || v.isNull()) return false;
    if (!v.isBool()) return fail(key), false;
    return v.toBool();
  }
  // Unlike the optional members, seq must be present, whole and not negative; null fails.
  qint64 seq() {
    const QJsonValue v = row_.value("seq");
    if (!v.isDouble() || v.toDouble() != std::trunc(v.toDouble()) || v.toDouble() < 0) return fail("seq"), 0;
    return v.toInteger();
  }

  bool ok() const { return ok_; }
  const QString& error() const { return error_; }

 private:
  void fail(const char* key) {
    // Only the first failure writes the text, so the message names the member that went wrong
    // first. Nothing sets ok_ back to true.
    if (ok_) error_ = QStringLiteral("a row's \"%1\" is missing or of the wrong type").arg(key);
    ok_ = false;
  }

  QJsonObject row_;
  bool ok_;
  QString error_;
};

// All or nothing: one bad row discards the rows already read, so a caller never gets part of a
// page.
template <class Row, class Read>
std::expected<std::vector<Numbered<Row>>, PageError> read_page(const QJsonArray& rows, Read read) {
  std::vector<Numbered<Row>> page;
  page.reserve(rows.size());
  for (const QJsonValue& value : rows) {
    RowReader reader(value);
    // The record is read before seq, so a bad member of the record is reported ahead of a bad seq.
    Numbered<Row> numbered{read(reader), 0};
    numbered.seq = reader.seq();
    // One check after all reads is enough, because the reader remembers a failure and hands out
    // placeholder values until then.
    if (!reader.ok()) return std::unexpected(reader.error());
    page.push_back(std::move(numbered));
  }
  return page;
}

}  // namespace

// The user id comes from the caller, not from deck.user_id. An empty description stays an empty
// text, while an empty parent_id becomes null.
QJsonObject deck_payload(const FfiSyncDeck& deck, const QString& user_id, const StampShift& stamps) {
  return {{"id", q(deck.id)},
          {"user_id", user_id},
          {"name", q(deck.name)},
          {"description", q(deck.description)},
          {"parent_id", text_or_null(deck.parent_id)},
          {"updated_at", q(stamps.to_server(deck.updated_at))}};
}

QJsonObject card_payload(const FfiSyncCard& card, const QString& user_id, const StampShift& stamps) {
  return {{"id", q(card.id)},
          {"user_id", user_id},
          {"deck_id", q(card.deck_id)},
          {"front_content", q(card.front_content)},
          {"back_content", q(card.back_content)},
          {"card_type", q(card.card_type)},
          {"updated_at", q(stamps.to_server(card.updated_at))}};
}

QJsonObject card_state_payload(const FfiSyncCard& card, const QString& user_id, const StampShift& stamps) {
  // A card without a schedule sends the default values of FfiSyncSchedule, so the payload has the
  // same keys for every card.
  const FfiSyncSchedule s = card.schedule.value_or(FfiSyncSchedule{});
  return {{"card_id", q(card.id)},
          {"user_id", user_id},
          {"stability", card.stability},
          {"difficulty", card.difficulty},
          {"interval_days", static_cast<qint64>(card.interval)},
          {"lapses", static_cast<qint64>(card.lapses)},
          {"due_date", text_or_null(card.due_date)},
          {"state", q(card.card_state)},
          {"due_timestamp", text_or_null(s.due_timestamp)},
          {"last_review", text_or_null(s.last_review)},
          {"learning_step", static_cast<qint64>(s.learning_step)},
          {"repetitions", static_cast<qint64>(s.repetitions)},
          {"ease_factor", s.ease_factor},
          {"suspended", s.suspended},
          {"buried", s.buried},
          {"updated_at", q(stamps.to_server(card.updated_at))}};
}

QJsonObject tombstone_payload(const FfiSyncTombstone& tombstone, const QString& user_id, const StampShift& stamps) {
  return {{"user_id", user_id},
          {"entity_type", q(tombstone.entity_type)},
          {"entity_id", q(tombstone.entity_id)},
          {"deleted_at", q(stamps.to_server(tombstone.deleted_at))}};
}

std::expected<std::vector<Numbered<FfiSyncDeck>>, PageError> read_decks(const QJsonArray& rows, const QString& user_id,
                                                                        const StampShift& stamps) {
  return read_page<FfiSyncDeck>(rows, [&](RowReader& r) {
    FfiSyncDeck deck;
    deck.id = r.text("id");
    // The result is dropped on purpose: the call only requires the member to be a text. The deck
    // is then filed under the caller's user id.
    r.text("user_id");
    deck.user_id = user_id.toStdString();
    deck.name = r.text("name");
    deck.description = r.optional_text("description");
    deck.parent_id = r.optional_text("parent_id");
    // If the member is missing, to_local gets an empty text and returns it unchanged; the row has
    // failed by then anyway.
    deck.updated_at = stamps.to_local(r.text("updated_at"));
    return deck;
  });
}

std::expected<std::vector<Numbered<RemoteCard>>, PageError> read_cards(const QJsonArray& rows,
                                                                       const StampShift& stamps) {
  return read_page<RemoteCard>(rows, [&](RowReader& r) {
    RemoteCard card;
    card.id = q(r.text("id"));
    card.deck_id = q(r.text("deck_id"));
    card.front = q(r.text("front_content"));
    card.back = q(r.text("back_content"));
    card.card_type = q(r.text("card_type"));
    card.updated_at = q(stamps.to_local(r.text("updated_at")));
    return card;
  });
}

std::expected<std::vector<Numbered<RemoteCardState>>, PageError> read_card_states(const QJsonArray& rows,
                                                                                  const StampShift& stamps) {
  // Only card_id and updated_at are required, apart from seq; every scheduling member may be
  // absent or null.
  return read_page<RemoteCardState>(rows, [&](RowReader& r) {
    RemoteCardState state;
    state.card_id = q(r.text("card_id"));
    // A whole FfiSyncCard serves as the holder, but only its scheduling members are set here;
    // fused_card fills in the ids, contents and stamp.
    FfiSyncCard& c = state.schedule;
    c.stability = r.optional_number("stability");
    c.difficulty = r.optional_number("difficulty");
    c.interval = r.optional_int("interval_days");
    c.lapses = r.optional_int("lapses");
    c.due_date = r.optional_text("due_date");
    c.card_state = r.optional_text("state");
    // Covers an absent, null or empty state, and gives the same value fused_card uses for a card
    // with no state row.
    if (c.card_state.empty()) c.card_state = "new";
    FfiSyncSchedule s;
    s.due_timestamp = r.optional_text("due_timestamp");
    s.last_review = r.optional_text("last_review");
    s.learning_step = r.optional_int("learning_step");
    s.repetitions = r.optional_int("repetitions");
    // An absent factor reads as 2.5, not as the 0 that the other numbers fall back to.
    s.ease_factor = r.optional_number("ease_factor", 2.5);
    s.suspended = r.optional_bool("suspended");
    s.buried = r.optional_bool("buried");
    c.schedule = s;
    state.updated_at = q(stamps.to_local(r.text("updated_at")));
    return state;
  });
}

std::expected<std::vector<Numbered<FfiSyncTombstone>>, PageError> read_tombstones(const QJsonArray& rows,
                                                                                  const StampShift& stamps) {
  return read_page<FfiSyncTombstone>(rows, [&](RowReader& r) {
    FfiSyncTombstone tombstone;
    tombstone.entity_type = r.text("entity_type");
    tombstone.entity_id = r.text("entity_id");
    tombstone.deleted_at = stamps.to_local(r.text("deleted_at"));
    return tombstone;
  });
}

// A null state is allowed and gives a card in the state "new" with default scheduling.
FfiSyncCard fused_card(const RemoteCard& card, const RemoteCardState* state) {
  FfiSyncCard fused;
  if (state)
    fused = state->schedule;
  else
    fused.card_state = "new";
  // These must follow the assignment above, which replaces the whole record and would wipe out
  // anything set earlier.
  fused.id = card.id.toStdString();
  fused.deck_id = card.deck_id.toStdString();
  fused.front_content = card.front.toStdString();
  fused.back_content = card.back.toStdString();
  fused.card_type = card.card_type.toStdString();
  // The later of the two stamps stands for the joined card. They are compared as text, which
  // follows time order when both have the same fixed-width form, as canonical stamps do:
  // "T09:59:59.000Z" sorts before "T10:00:00.000Z" on the same day.
  const QString stamp = state && state->updated_at > card.updated_at ? state->updated_at : card.updated_at;
  fused.updated_at = stamp.toStdString();
  return fused;
}

}  // namespace travik::features::sync
