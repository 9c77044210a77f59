#pragma once

#include <optional>
#include <string>

#include "review/logic/rating.h"

namespace travik::review {

// A celebratory tag to show beside the progress bar.
struct MomentumTag {
  std::string text;   // "25 CARDS", "HALFWAY · 9 TO GO" or "HALFWAY"
  bool is_milestone;  // true for a card-count milestone (reaction + sound),
                      // false for the halfway tag (haptic only)
  bool operator==(const MomentumTag&) const = default;
};

// The momentum of a normal session: the count of stored ratings with tags at
// fixed counts (5, 10, 25, 50, 75, 100, 150, 200, 300) and once at the
// halfway point of a session of at least 12 cards, and the best run of
// answers other than "again". Counters run even when the session is quiet;
// tags are then withheld.
class Momentum {
 public:
  // Counts one stored rating. `reviewed` is the session's reviewed count
  // including this rating, `card_count` the number of cards in the session.
  // Returns the tag to show, or none.
  std::optional<MomentumTag> after_rating(Rating rating, int reviewed, int card_count, bool quiet);

  // Back to a fresh run (a restarted life-drain run).
  void reset() { *this = Momentum{}; }

  int combo() const { return combo_; }
  int max_combo() const { return max_combo_; }
  int correct_run() const { return correct_run_; }
  int max_correct_run() const { return max_correct_run_; }
  bool halfway_fired() const { return halfway_fired_; }

 private:
  std::optional<MomentumTag> halfway_tag(int reviewed, int card_count);

  int combo_ = 0;
  int max_combo_ = 0;
  int correct_run_ = 0;
  int max_correct_run_ = 0;
  bool halfway_fired_ = false;
};

// True when `count` is one of the card-count milestones.
bool is_combo_milestone(int count);

}  // namespace travik::review
