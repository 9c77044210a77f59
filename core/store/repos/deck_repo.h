// The store's gateway to the decks table: deck rows, the subtree walk, the
// home screen's per-deck rollup and the per-deck study goal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/deck.h"

namespace travik::store {

// One deck's figures on the home screen. Counts cover the deck's own cards,
// not those of its sub-decks.
struct DeckDashboardCounts {
  int32_t card_count = 0;      // every card, whatever its state or flags
  int32_t due_count = 0;       // non-new, active cards due on or before today
  int32_t new_count = 0;       // new cards neither suspended nor buried
  int32_t learning_count = 0;  // learning and relearning, suspended and buried included
  int32_t est_minutes = 0;     // 15 seconds per due card, rounded up
  double mastery_pct = 0.0;    // active non-new cards that reached "review", 0..100
  // The part of due_count in state "review": what is due apart from the
  // learning cards, so new, learning and these add up without overlap.
  int32_t review_due_count = 0;

  bool operator==(const DeckDashboardCounts&) const = default;
};

// A deck's study goal; both parts absent means no goal is set.
struct DeckGoal {
  std::optional<std::string> target_date;  // "YYYY-MM-DD", stored unchecked
  std::optional<double> target_retention;

  bool operator==(const DeckGoal&) const = default;
};

class DeckRepo {
 public:
  explicit DeckRepo(Connection conn) : conn_(conn) {}

  // Any user's deck is found by its id; none when no deck has it.
  Result<std::optional<Deck>> find_by_id(std::string_view deck_id) const;
  Result<std::vector<Deck>> find_all_by_user(std::string_view user_id) const;

  // Writes all eight columns as given; absent values are stored as NULL.
  Status create(const Deck& deck) const;
  // Writes name, description, share_code, parent_id and updated_at of the
  // deck with the record's id and user id; matching nothing is not an error.
  Status update(const Deck& deck) const;
  // Deletes the deck (the schema cascades into sub-decks, notes and cards).
  Status remove(std::string_view deck_id, std::string_view user_id) const;

  // The deck and every deck below it, in no particular order; empty when no
  // deck has the id. Ends on a cycle of parent links.
  Result<std::vector<std::string>> descendant_ids(std::string_view deck_id) const;

  // Every deck of the user, keyed by deck id. `today` is the learner's local
  // day ("YYYY-MM-DD").
  Result<std::unordered_map<std::string, DeckDashboardCounts>> dashboard_counts_for_user(std::string_view user_id,
                                                                                         std::string_view today) const;

  // None when no deck has the id; a present goal of two absent values when
  // the deck has no goal.
  Result<std::optional<DeckGoal>> get_deck_goal(std::string_view deck_id) const;
  Status set_deck_goal(std::string_view deck_id, std::string_view user_id, std::optional<std::string> target_date,
                       std::optional<double> target_retention) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
