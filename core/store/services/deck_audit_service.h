// Finds the weak cards of a deck, or of all of a user's decks: cards that
// lapse often, or whose predicted recall has fallen below the learner's
// desired retention. Reads only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"

namespace travik::store {

struct AuditCandidate {
  std::string card_id;
  std::string deck_id;        // the audited deck
  std::string front_excerpt;  // text_excerpt of the card's front
  std::string reason;         // "lapse_threshold" or "low_retrievability"
  int32_t lapses = 0;
  double retrievability = 1.0;  // 1.0 when none could be computed

  bool operator==(const AuditCandidate&) const = default;
};

// One deck's scan: its candidates in the deck's card order.
struct DeckAuditScan {
  std::vector<AuditCandidate> candidates;
  uint32_t total_cards = 0;  // every card of the deck
  uint32_t leech_count = 0;  // leech-marked cards, weak or not
  uint32_t weak_count = 0;   // every weak card, held or not
};

struct DeckAuditReport {
  std::vector<AuditCandidate> candidates;
  uint32_t weak_count = 0;
  uint32_t total_cards = 0;
};

struct DeckWeakness {
  std::string deck_id;
  std::string deck_name;
  int32_t weak_count = 0;
  int32_t total_cards = 0;

  bool operator==(const DeckWeakness&) const = default;
};

struct WeakSpotsReport {
  std::vector<AuditCandidate> weak_cards;  // the 20 with the lowest recall
  std::vector<DeckWeakness> weak_decks;    // the 8 with the highest weak share
  int32_t leech_count = 0;
  int32_t total_cards_scanned = 0;
};

class DeckAuditService {
 public:
  explicit DeckAuditService(Connection conn) : conn_(conn) {}

  // Another user's deck is reported exactly like a missing one. `now_seconds`
  // (Unix seconds) is the instant recall is estimated at.
  Result<DeckAuditReport> audit_deck(std::string_view deck_id, std::string_view user_id, int64_t now_seconds) const;
  Result<WeakSpotsReport> audit_library(std::string_view user_id, int64_t now_seconds) const;

 private:
  Connection conn_;
};

// The scan both audits share. The low-recall rule applies only when
// 0 < desired_retention < 1; `decay` is the forgetting curve's w20; recall is
// estimated at `now_seconds` (Unix seconds).
Result<DeckAuditScan> audit_deck_cards(Connection conn, std::string_view deck_id, double desired_retention,
                                       double decay, int64_t now_seconds);

// How a preview that had to be cut ends.
enum class ExcerptCut { Ellipsis, Bare };

// A short plain-text preview of card HTML: at most 120 characters, cut ones
// ending in "…" (or in their last character, `Bare`).
std::string text_excerpt(std::string_view html, ExcerptCut cut = ExcerptCut::Ellipsis);

// The text_excerpt of a card's front; empty for a card that is gone.
Result<std::string> front_excerpt(Connection conn, std::string_view card_id, ExcerptCut cut = ExcerptCut::Ellipsis);

}  // namespace travik::store
