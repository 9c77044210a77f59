/*
 * Rebuilds a card's memory state by running its recorded answers in order. The first answer sets
 * the state from the weights alone, and each later one goes through schedule_review, whose result
 * is written back to the card before the next is read. The card itself thus carries the state
 * between answers, and the order of the reviews matters.
 */
#include "core/srs/sm2_replay.h"

#include <fmt/format.h>

#include <string>

#include "core/srs/fsrs.h"
#include "core/srs/scheduler_settings.h"
#include "core/srs/state_machine.h"
#include "core/store/types/ascii_case.h"

namespace travik::srs {

namespace {

// The first answer seeds the memory state directly; the card counts as
// reviewed from then on. Interval, due and learning step keep their values.
void apply_first_review(Card& card, const Review& review, Rating rating, const Weights& weights) {
  card.stability = initial_stability(weights, rating);
  card.difficulty = initial_difficulty(weights, rating);
  card.last_review = review.reviewed_at;
  card.repetitions = 1;
  // A first "again" already counts as a lapse, which later counts build on.
  card.lapses = rating == Rating::Again ? 1 : 0;
  card.card_state = std::string(card_state_text(CardState::Review));
}

void apply_result(Card& card, const ScheduleResult& result, const std::string& reviewed_at) {
  card.stability = result.stability;
  card.difficulty = result.difficulty;
  card.interval = result.interval;
  card.due_date = result.due_date;
  // Copied even when empty: a review interval sets no timestamp, so this clears the one left by an
  // earlier relearning step.
  card.due_timestamp = result.due_timestamp;
  card.lapses = result.lapses;
  card.repetitions = result.repetitions;
  card.card_state = std::string(card_state_text(result.card_state));
  // The next answer's elapsed days are counted from this time.
  card.last_review = reviewed_at;
}

}  // namespace

Result<Rating> parse_history_rating(std::string_view text) {
  const std::string lowered = ascii_lower(text);
  if (lowered == "1" || lowered == "again") return Rating::Again;
  if (lowered == "2" || lowered == "hard") return Rating::Hard;
  if (lowered == "3" || lowered == "good") return Rating::Good;
  if (lowered == "4" || lowered == "easy") return Rating::Easy;
  return fail(TravikError::invalid_input(fmt::format("Unknown rating: {}", lowered)));
}

Status replay_sm2_history(Card& card, const std::vector<Review>& reviews, const UserPreferences& preferences) {
  if (reviews.empty()) return {};
  // The settings are read once for the whole history. They and the first rating are checked before
  // the card is touched, so a failure in either leaves it unchanged.
  auto settings = SchedulerSettings::read(preferences);
  if (!settings) return fail(settings.error());

  auto first = parse_history_rating(reviews.front().rating);
  if (!first) return fail(first.error());
  apply_first_review(card, reviews.front(), *first, settings->weights());

  for (size_t i = 1; i < reviews.size(); ++i) {
    const Review& review = reviews[i];
    auto rating = parse_history_rating(review.rating);
    // Checked before the time, so an unknown rating ends the replay even in a review that would be
    // skipped.
    if (!rating) return fail(rating.error());
    // A review without a time cannot be scheduled and leaves the card as it was; the next one
    // measures its elapsed days from the last answer applied.
    if (!review.reviewed_at || review.reviewed_at->empty()) continue;
    auto result = schedule_review(card, *rating, *settings, review.duration_ms, *review.reviewed_at);
    if (!result) return fail(result.error());
    apply_result(card, *result, *review.reviewed_at);
  }
  return {};
}

}  // namespace travik::srs
