// The store's gateway to the cards table: whole-card reads and writes, the
// study queries of the review queue, deck listings and the reads behind the
// forecast, memory sky and state statistics. Each operation runs exactly one
// statement (the scoped statistics first widen their deck through
// DeckRepo::descendant_ids); the repository keeps no state and opens no
// transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/card.h"

namespace travik::store {

// The scheduling columns that update_schedule writes.
struct CardSchedule {
  double stability = 0.0;
  double difficulty = 0.0;
  int32_t interval = 0;
  std::optional<std::string> due_date;
  std::optional<std::string> due_timestamp;
  int32_t lapses = 0;
  int32_t repetitions = 0;
  std::string card_state;
  std::optional<std::string> last_review;
};

// Position just after a card in a deck's page order: its created_at (the
// empty text when absent) and its id.
struct CardPageCursor {
  std::string created_key;
  std::string card_id;
};

struct ForecastCardRow {
  std::string id;
  double stability = 0.0;
  std::optional<std::string> last_review;

  bool operator==(const ForecastCardRow&) const = default;
};

struct SkyCardRow {
  std::string id;
  std::string deck_id;
  double stability = 0.0;
  double difficulty = 0.0;
  int32_t lapses = 0;
  std::string card_state;
  std::optional<std::string> last_review;

  bool operator==(const SkyCardRow&) const = default;
};

struct CardStateCount {
  std::string state;
  int64_t count = 0;

  bool operator==(const CardStateCount&) const = default;
};

class CardRepo {
 public:
  explicit CardRepo(Connection conn) : conn_(conn) {}

  // ---- rows and writes ----------------------------------------------------

  // Any card of the store, whoever owns its deck; none when no card has the id.
  Result<std::optional<Card>> find_by_id(std::string_view card_id) const;
  // A card of one of the user's decks; none when no card has the id or its
  // deck belongs to someone else.
  Result<std::optional<Card>> find_by_id_for_user(std::string_view card_id, std::string_view user_id) const;
  // Writes all 25 columns from the record; absent values are stored as NULL,
  // so the column defaults never apply.
  Status create(const Card& card) const;
  // Writes up to kMaxCardsPerInsert cards, each as create() would, in one
  // statement: all of them or, when any fails, none. Bulk writers use it
  // because the full-text index writes out what it holds at the start of
  // each statement that adds to it, so one statement per card costs an
  // index write per card.
  static constexpr std::size_t kMaxCardsPerInsert = 64;
  Status create_many(std::span<const Card> cards) const;
  // Writes content, scheduling, flags and updated_at (as given) of a card in
  // one of the user's decks. deck_id, card_type, note_id, template_index and
  // created_at are never written. Matching nothing is not an error.
  Status update(const Card& card, std::string_view user_id) const;
  // Writes what an answer changes (ease, scheduling, the leech and suspended
  // marks, last_review and updated_at, as given) of a card in one of the
  // user's decks; content and flags stay, so the full-text index is not
  // rewritten. Matching nothing is not an error.
  Status update_answer(const Card& card, std::string_view user_id) const;
  // Stores the card's own style sheet and stamps updated_at with `now`
  // (canonical text, "YYYY-MM-DDTHH:MM:SS.mmmZ").
  Status update_css(std::string_view card_id, std::string_view css, std::string_view user_id,
                    std::string_view now) const;
  // Writes the scheduling columns and stamps updated_at with `now`; content,
  // ease, learning step and flags stay.
  Status update_schedule(std::string_view card_id, const CardSchedule& schedule, std::string_view user_id,
                         std::string_view now) const;
  // Unburies the deck's own cards whose due day lies before `today`
  // ("YYYY-MM-DD"); returns how many changed.
  Result<uint64_t> auto_unbury(std::string_view deck_id, std::string_view today) const;
  // Deletes a card of one of the user's decks; the schema removes its reviews
  // and full-text entry and records a tombstone.
  Status remove(std::string_view card_id, std::string_view user_id) const;

  // ---- study queries ------------------------------------------------------
  // These cover exactly one deck, skip suspended and buried cards and never
  // read the clock: `today` is the caller's calendar day ("YYYY-MM-DD"),
  // `now` its current instant as UTC timestamp text.

  // Learning and relearning cards whose step is due at `now`, earliest first.
  Result<std::vector<Card>> find_learning_cards(std::string_view deck_id, std::string_view now) const;
  // Review cards due on or before `today`, at most `limit` (negative: all).
  // `review_order` "fade_first" orders by elapsed time over stability, most
  // faded first; anything else by due day, then id.
  Result<std::vector<Card>> find_due_cards(std::string_view deck_id, std::string_view today, int64_t limit,
                                           std::string_view review_order, std::string_view now) const;
  // New cards, oldest first, at most `limit` (negative: all).
  Result<std::vector<Card>> find_new_cards(std::string_view deck_id, int64_t limit) const;

  // ---- listings -----------------------------------------------------------

  // Every card of exactly this deck, in no promised order.
  Result<std::vector<Card>> find_by_deck(std::string_view deck_id) const;
  Result<uint32_t> count_by_deck(std::string_view deck_id) const;
  // One keyset page in the order (COALESCE(created_at, ''), id), starting
  // after `cursor` (from the start when absent).
  Result<std::vector<Card>> find_by_deck_page(std::string_view deck_id, const std::optional<CardPageCursor>& cursor,
                                              uint32_t limit) const;

  // ---- statistics ---------------------------------------------------------

  // The user's studied cards (not new, neither suspended nor buried), in the
  // deck and every deck below it when a deck is given.
  Result<std::vector<ForecastCardRow>> find_for_forecast(std::string_view user_id,
                                                         const std::optional<std::string>& deck_id) const;
  // The user's cards in every state, neither suspended nor buried; a given
  // deck covers that deck alone.
  Result<std::vector<SkyCardRow>> find_for_sky(std::string_view user_id,
                                               const std::optional<std::string>& deck_id) const;
  // Exactly four counts, for "new", "learning", "review" and "relearning" in
  // that order, over the user's cards (the deck subtree when given).
  // Suspended and buried cards count; other state words are dropped.
  Result<std::vector<CardStateCount>> card_state_distribution(std::string_view user_id,
                                                              const std::optional<std::string>& deck_id) const;
  // The scheduling figures of the user's cards among `card_ids`, by due day
  // then rowid; other users' cards and unknown ids are skipped. Only the id,
  // deck, state, interval, due day, suspended, buried, leech, stability,
  // difficulty and lapses are read: the texts and the rest keep their
  // defaults. One placeholder per id.
  Result<std::vector<Card>> find_figures_by_ids(std::string_view user_id,
                                                const std::vector<std::string>& card_ids) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
