// A card's answered history turned into training records for the parameter
// optimizer: each review with the memory state it met under the default
// weights.
#pragma once

#include <vector>

#include "core/srs/rating.h"

namespace travik::srs {

// One entry of a card's history, oldest first.
struct HistoryEntry {
  double elapsed_days = 0.0;  // since the card's previous review; 0 for the first
  Rating rating = Rating::Good;
};

struct ReplayedReview {
  double elapsed_days = 0.0;
  double stability = 0.0;   // memory state just before this review
  double difficulty = 0.0;  // (both 0 for the card's first review)
  Rating rating = Rating::Good;
  bool is_first = false;

  bool operator==(const ReplayedReview&) const = default;
};

struct ReviewRecord {
  double elapsed_days = 0.0;
  double stability = 0.0;
  double difficulty = 0.0;
  double label = 0.0;  // 0 for "again", 1 otherwise
  Rating rating = Rating::Good;
  bool is_first = false;

  bool operator==(const ReviewRecord&) const = default;
};

// Replays one card's history under the default weights, whatever weights
// the learner has stored.
std::vector<ReplayedReview> replay_card_history(const std::vector<HistoryEntry>& history);

std::vector<ReviewRecord> prepare_review_records(const std::vector<ReplayedReview>& replayed);

}  // namespace travik::srs
