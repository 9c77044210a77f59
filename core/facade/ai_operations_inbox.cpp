// The generation inbox: drafted cards waiting in a deck for the user to
// edit, select, drop or approve. Every operation acts only on the given
// user's drafts.
#include "core/ai/store/ai_service.h"
#include "core/facade/travik_database.h"

namespace travik::facade {

AiCall<std::vector<FfiPendingCard>> TravikDatabase::get_pending_cards(std::string deck_id, std::string user_id) {
  return AiCall<std::vector<FfiPendingCard>>(
      [self = shared_from_this(), deck_id = std::move(deck_id), user_id = std::move(user_id)]() {
        return self->with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiPendingCard>> {
          // Both ids go to the service, so the deck id alone is not enough to list its drafts.
          auto rows = ai::AiService(conn).get_pending_cards(deck_id, user_id);
          if (!rows) return ffi_fail(FfiError::from(rows.error()));
          std::vector<FfiPendingCard> cards;
          cards.reserve(rows->size());
          // Rows are converted while the store is held, and the caller receives plain copies that
          // no longer depend on the connection.
          for (const auto& row : *rows) cards.push_back(to_ffi(row));
          return cards;
        });
      });
}

// Front, back and the selected flag travel together. A caller that only wants to switch the flag
// must send the current texts along with it.
AiCall<void> TravikDatabase::update_pending_card(std::string card_id, std::string user_id, std::string front,
                                                 std::string back, bool selected) {
  return AiCall<void>([self = shared_from_this(), card_id = std::move(card_id), user_id = std::move(user_id),
                       front = std::move(front), back = std::move(back), selected]() {
    return self->with_store([&](store::Connection conn) {
      return lift(ai::AiService(conn).update_pending_card(card_id, user_id, front, back, selected));
    });
  });
}

// Drops a single draft, named by its own id and not by its deck.
AiCall<void> TravikDatabase::delete_pending_card(std::string card_id, std::string user_id) {
  return AiCall<void>([self = shared_from_this(), card_id = std::move(card_id), user_id = std::move(user_id)]() {
    return self->with_store(
        [&](store::Connection conn) { return lift(ai::AiService(conn).delete_pending_card(card_id, user_id)); });
  });
}

// Takes no list of cards and no selected flag: the deck and the user are the whole condition
// passed on.
AiCall<void> TravikDatabase::discard_all_pending_cards(std::string deck_id, std::string user_id) {
  return AiCall<void>([self = shared_from_this(), deck_id = std::move(deck_id), user_id = std::move(user_id)]() {
    return self->with_store(
        [&](store::Connection conn) { return lift(ai::AiService(conn).discard_all_pending(deck_id, user_id)); });
  });
}

AiCall<int32_t> TravikDatabase::approve_pending_cards(std::string deck_id, std::string user_id) {
  return AiCall<int32_t>([self = shared_from_this(), deck_id = std::move(deck_id), user_id = std::move(user_id)]() {
    return self->with_store([&](store::Connection conn) {
      // The time is read when the call runs, not when the AiCall is built, so a call awaited late
      // carries the later time.
      return lift(ai::AiService(conn).approve_pending_cards(deck_id, user_id, self->clock().utc_now()));
    });
  });
}

// Runs at once on the calling thread and returns its result directly, with no AiCall to await.
// That is why references are enough here, where the other operations must own their strings.
FfiResult<std::string> TravikDatabase::create_drafted_card(const std::string& deck_id, const std::string& user_id,
                                                           const std::string& front, const std::string& back,
                                                           const std::string& card_type) {
  // Refused before the store is taken. The texts and the card type are passed on without a check
  // at this level.
  if (deck_id.empty()) return ffi_fail(FfiError::invalid_input("deck_id cannot be empty"));
  return with_store([&](store::Connection conn) -> FfiResult<std::string> {
    return lift(ai::AiService(conn).create_drafted_card(deck_id, user_id, front, back, card_type, clock().utc_now()));
  });
}

}  // namespace travik::facade
