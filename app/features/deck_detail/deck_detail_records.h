// The plain records of the deck screen, copied out of the facade's records
// so the screen's rules can be worked out and tested without a database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace travik::features::deck_detail {

enum class CardType { Basic, Cloze, ImageOcclusion };
enum class CardState { New, Learning, Review, Relearning };

struct DeckCard {
  std::string id;
  std::string front;  // stored card HTML (an occlusion card holds its JSON document)
  std::string back;
  CardType type = CardType::Basic;
  CardState state = CardState::New;
  double ease = 0.0;
  std::string due_date;  // stored UTC timestamp; empty when the card has none

  int interval = 0;  // days
  int lapses = 0;
  bool is_leech = false;
  bool operator==(const DeckCard&) const = default;
};

struct CardReview {
  std::string rating;       // "again", "hard", "good" or "easy"; anything else counts 0
  std::string reviewed_at;  // stored UTC timestamp

  int interval_after = 0;  // days
  bool operator==(const CardReview&) const = default;
};

// One deck as the dashboard counts it: the counts cover the deck's own
// cards, never its sub-decks'.
struct DeckSummary {
  std::string id;
  std::string name;       // may hold "::"-separated path segments
  std::string parent_id;  // empty at the top level
  std::int64_t card_count = 0;
  std::int64_t due_count = 0;
  std::int64_t new_count = 0;
  std::int64_t learning_count = 0;
  std::int64_t est_minutes = 0;
  double mastery_pct = 0.0;  // 0 to 100

  bool operator==(const DeckSummary&) const = default;
};

struct StruggleProfile {
  std::int64_t remediation_count = 0;
  std::int64_t struggling_count = 0;
  std::int64_t consolidating_count = 0;
  std::vector<std::string> hardest_card_ids;  // hardest first

  bool operator==(const StruggleProfile&) const = default;
};

// One page of the deck's own cards, in the order (created, id).
struct CardPage {
  std::vector<DeckCard> cards;
  std::optional<std::string> next_cursor;  // set only when the page came back full
};

}  // namespace travik::features::deck_detail
