// Single cards and the card list of one deck. Each operation checks its ids
// before taking the database mutex, then reads and writes under one hold of
// it, so the owner read before a write cannot change underneath the write.
#include <fmt/format.h>

#include "core/facade/travik_database.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/types/calendar.h"
#include "core/store/types/uuid.h"

namespace travik::facade {

namespace {

// Shared by cursor_after and parse_cursor, which splits at the first one: the creation time must
// not contain it, whereas the id could.
constexpr char kCursorSeparator = '|';

FfiError card_id_empty() { return FfiError::invalid_input("card_id cannot be empty"); }
FfiError deck_id_empty() { return FfiError::invalid_input("deck_id cannot be empty"); }

// Two outcomes are folded into one error path: a failed read keeps its own error, and a missing
// row becomes not-found. On success the caller gets a card of its own, moved out of the local
// result.
FfiResult<Card> existing_card(store::Connection conn, const std::string& card_id) {
  auto card = store::CardRepo(conn).find_by_id(card_id);
  if (!card) return ffi_fail(FfiError::from(card.error()));
  if (!*card) return ffi_fail(FfiError::from(TravikError::not_found("Card", card_id)));
  return std::move(**card);
}

// The user whose deck holds the card; writes to the card are scoped to it,
// so a card or deck that does not exist is reported rather than skipped.
FfiResult<std::string> owner_of(store::Connection conn, const Card& card) {
  auto deck = store::DeckRepo(conn).find_by_id(card.deck_id);
  if (!deck) return ffi_fail(FfiError::from(deck.error()));
  if (!*deck) return ffi_fail(FfiError::from(TravikError::not_found("Deck", card.deck_id)));
  return std::move((*deck)->user_id);
}

// For writes that start from an id alone. update_card already holds the card and calls owner_of
// directly, which saves a second read.
FfiResult<std::string> card_owner_user_id(store::Connection conn, const std::string& card_id) {
  auto card = existing_card(conn, card_id);
  if (!card) return ffi_fail(card.error());
  return owner_of(conn, *card);
}

// `now` is the canonical time the card is created at.
Card new_card(const std::string& deck_id, const std::string& front, const std::string& back,
              const std::string& card_type, const std::string& now) {
  Card card;
  card.id = new_uuid_v4();
  card.deck_id = deck_id;
  card.front_content = front;
  card.back_content = back;
  // An empty type means "basic"; other text is taken unchecked.
  card.card_type = card_type.empty() ? "basic" : card_type;
  card.card_state = "new";
  card.ease_factor = 2.5;
  card.created_at = now;
  card.updated_at = now;
  return card;
}

// "<created_at>|<id>"; anything without the separator starts from the top.
std::optional<store::CardPageCursor> parse_cursor(const std::optional<std::string>& cursor) {
  // "T|c7" becomes the time "T" and the id "c7"; the separator itself belongs to neither.
  if (!cursor) return std::nullopt;
  size_t separator = cursor->find(kCursorSeparator);
  if (separator == std::string::npos) return std::nullopt;
  return store::CardPageCursor{cursor->substr(0, separator), cursor->substr(separator + 1)};
}

std::string cursor_after(const Card& card) {
  // A card without a creation time gives "|c7", which parse_cursor reads back as an empty time and
  // the id "c7".
  return fmt::format("{}{}{}", card.created_at.value_or(""), kCursorSeparator, card.id);
}

std::vector<FfiCard> to_ffi_cards(const std::vector<Card>& cards) {
  std::vector<FfiCard> out;
  out.reserve(cards.size());
  for (const Card& card : cards) out.push_back(facade::to_ffi(card));
  return out;
}

// The same without copying each card first, for a list the caller is done with.
std::vector<FfiCard> to_ffi_cards(std::vector<Card>&& cards) {
  std::vector<FfiCard> out;
  out.reserve(cards.size());
  // The cards are left in a moved-from state, so the caller must not read its list afterwards.
  for (Card& card : cards) out.push_back(facade::to_ffi(std::move(card)));
  return out;
}

}  // namespace

// There is no owner lookup as in the writes to existing cards; a failure of the insert is what the
// caller sees. The returned record is made from the card as it was handed to the store, with its
// new id and times, and is not read back.
FfiResult<FfiCard> TravikDatabase::create_card(const std::string& deck_id, const std::string& front,
                                               const std::string& back, const std::string& card_type) {
  if (deck_id.empty()) return ffi_fail(deck_id_empty());
  return with_store([&](store::Connection conn) -> FfiResult<FfiCard> {
    Card card = new_card(deck_id, front, back, card_type, format_canonical(clock().utc_now()));
    if (auto created = store::CardRepo(conn).create(card); !created) {
      return ffi_fail(FfiError::from(created.error()));
    }
    return to_ffi(card);
  });
}

FfiResult<FfiCard> TravikDatabase::get_card(const std::string& card_id) {
  if (card_id.empty()) return ffi_fail(card_id_empty());
  return with_store([&](store::Connection conn) -> FfiResult<FfiCard> {
    auto card = existing_card(conn, card_id);
    if (!card) return ffi_fail(card.error());
    return to_ffi(*card);
  });
}

// Reads the full card, replaces both texts and the update time, and writes it back, so the other
// fields keep the values just read. An empty text is accepted and replaces the old one.
FfiResult<void> TravikDatabase::update_card(const std::string& card_id, const std::string& front,
                                            const std::string& back) {
  if (card_id.empty()) return ffi_fail(card_id_empty());
  return with_store([&](store::Connection conn) -> FfiResult<void> {
    auto card = existing_card(conn, card_id);
    if (!card) return ffi_fail(card.error());
    card->front_content = front;
    card->back_content = back;
    card->updated_at = format_canonical(clock().utc_now());
    // The owner comes from the deck of the card just read; without it the update could not be
    // scoped to a user.
    auto owner = owner_of(conn, *card);
    if (!owner) return ffi_fail(owner.error());
    return lift(store::CardRepo(conn).update(*card, *owner));
  });
}

// Only the style and the time are sent to the store; the card is read just to find its owner.
FfiResult<void> TravikDatabase::update_card_css(const std::string& card_id, const std::string& css) {
  if (card_id.empty()) return ffi_fail(card_id_empty());
  return with_store([&](store::Connection conn) -> FfiResult<void> {
    auto owner = card_owner_user_id(conn, card_id);
    if (!owner) return ffi_fail(owner.error());
    return lift(store::CardRepo(conn).update_css(card_id, css, *owner, format_canonical(clock().utc_now())));
  });
}

FfiResult<void> TravikDatabase::delete_card(const std::string& card_id) {
  if (card_id.empty()) return ffi_fail(card_id_empty());
  return with_store([&](store::Connection conn) -> FfiResult<void> {
    // A missing card or deck ends here as not-found, before the removal is tried.
    auto owner = card_owner_user_id(conn, card_id);
    if (!owner) return ffi_fail(owner.error());
    return lift(store::CardRepo(conn).remove(card_id, *owner));
  });
}

// Loads the whole deck in one list; get_deck_cards_page is the form that reads it in pieces.
FfiResult<std::vector<FfiCard>> TravikDatabase::get_deck_cards(const std::string& deck_id) {
  if (deck_id.empty()) return ffi_fail(deck_id_empty());
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiCard>> {
    auto cards = store::CardRepo(conn).find_by_deck(deck_id);
    if (!cards) return ffi_fail(FfiError::from(cards.error()));
    return to_ffi_cards(*cards);
  });
}

// The user id scopes the query itself, so no owner is looked up. Neither argument is tested: an
// empty list goes to the repository like any other.
FfiResult<std::vector<FfiCard>> TravikDatabase::get_card_figures(const std::string& user_id,
                                                                 const std::vector<std::string>& card_ids) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiCard>> {
    auto cards = store::CardRepo(conn).find_figures_by_ids(user_id, card_ids);
    if (!cards) return ffi_fail(FfiError::from(cards.error()));
    // The list is not used again, so its cards can be moved into the result.
    return to_ffi_cards(std::move(*cards));
  });
}

FfiResult<uint32_t> TravikDatabase::get_deck_card_count(const std::string& deck_id) {
  if (deck_id.empty()) return ffi_fail(deck_id_empty());
  // Counted by the repository, without building card records here.
  return with_store([&](store::Connection conn) { return lift(store::CardRepo(conn).count_by_deck(deck_id)); });
}

FfiResult<FfiCardPage> TravikDatabase::get_deck_cards_page(const std::string& deck_id,
                                                           const std::optional<std::string>& cursor, uint32_t limit) {
  if (deck_id.empty()) return ffi_fail(deck_id_empty());
  return with_store([&](store::Connection conn) -> FfiResult<FfiCardPage> {
    // A cursor that cannot be split is not an error: it gives the first page again, so a caller
    // that damages its cursor would start over.
    auto cards = store::CardRepo(conn).find_by_deck_page(deck_id, parse_cursor(cursor), limit);
    if (!cards) return ffi_fail(FfiError::from(cards.error()));
    // Copied and not moved, because the last card is still read below for the cursor.
    FfiCardPage page{to_ffi_cards(*cards), std::nullopt};
    // A full page is taken as a sign that more may follow: with limit 50, 50 cards give a cursor
    // and 49 give none. A deck of exactly 50 therefore gets a cursor although nothing is left, and
    // callers must accept an empty last page. Limit 0 has to be excluded, since an empty list
    // would match it and back() on an empty vector is undefined.
    if (limit != 0 && cards->size() == limit) page.next_cursor = cursor_after(cards->back());
    return page;
  });
}

}  // namespace travik::facade
