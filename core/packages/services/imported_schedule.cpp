/*
 * Decides whether a card's imported scheduling values can be stored, and gives a card clean values
 * when they cannot. schedule_problem() checks the state name, the dates and times and then the
 * numbers, and returns a text for the first value out of place. It changes nothing; resetting the
 * card with reset_to_new() is left to the caller.
 */
#include "core/packages/services/imported_schedule.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

#include "core/store/types/calendar.h"
#include "core/store/types/timestamp.h"

namespace travik::packages {

namespace {

constexpr std::array<std::string_view, 4> kCardStates = {"new", "learning", "review", "relearning"};
constexpr std::array<std::string_view, 3> kCardTypes = {"basic", "cloze", "image_occlusion"};

// Both ends are included, so an ease of 1.0 or 10.0 passes; NaN and the infinities do not.
bool within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

// Only a new card may lack a due date, but a date it does have must still parse.
std::optional<std::string> date_problem(const Card& card) {
  if (!card.due_date) {
    if (card.card_state == "new") return std::nullopt;
    return fmt::format("a {} card has no due date", card.card_state);
  }
  if (!parse_date(*card.due_date)) return fmt::format("due date \"{}\" is not a YYYY-MM-DD date", *card.due_date);
  return std::nullopt;
}

// A missing time is no problem; `what` names the value in the message.
std::optional<std::string> time_problem(const char* what, const std::optional<std::string>& text) {
  if (!text || parse_timestamp(*text)) return std::nullopt;
  return fmt::format("{} \"{}\" is not a time", what, *text);
}

std::optional<std::string> range_problem(const Card& card) {
  if (!within(card.ease_factor, kMinImportedEase, kMaxImportedEase)) {
    return fmt::format("ease factor {} is outside {} to {}", card.ease_factor, kMinImportedEase, kMaxImportedEase);
  }
  // 36500 days pass and 36501 do not.
  if (card.interval < 0 || card.interval > kMaxImportedInterval) {
    return fmt::format("interval {} is outside 0 to {} days", card.interval, kMaxImportedInterval);
  }
  if (!within(card.stability, 0.0, kMaxImportedStability)) {
    return fmt::format("stability {} is outside 0 to {}", card.stability, kMaxImportedStability);
  }
  if (!within(card.difficulty, 0.0, kMaxImportedDifficulty)) {
    return fmt::format("difficulty {} is outside 0 to {}", card.difficulty, kMaxImportedDifficulty);
  }
  if (card.repetitions < 0 || card.lapses < 0 || card.learning_step < 0) {
    return fmt::format("negative counter (repetitions {}, lapses {}, learning step {})", card.repetitions, card.lapses,
                       card.learning_step);
  }
  return std::nullopt;
}

}  // namespace

// The match is exact, so "Review" with a capital is refused.
bool is_card_state_name(std::string_view state) {
  for (auto name : kCardStates) {
    if (name == state) return true;
  }
  return false;
}

bool is_card_type_name(std::string_view type) {
  for (auto name : kCardTypes) {
    if (name == type) return true;
  }
  return false;
}

std::optional<std::string> schedule_problem(const Card& card) {
  // Comes first because the due date check relies on the state name.
  if (!is_card_state_name(card.card_state)) return fmt::format("card state \"{}\" is unknown", card.card_state);
  if (auto problem = date_problem(card)) return problem;
  if (auto problem = time_problem("due time", card.due_timestamp)) return problem;
  if (auto problem = time_problem("last review", card.last_review)) return problem;
  return range_problem(card);
}

// The result passes schedule_problem(): a new card needs no date, 2.5 lies between 1 and 10, and
// zero is allowed everywhere else.
void reset_to_new(Card& card) {
  card.card_state = "new";
  card.due_date.reset();
  card.due_timestamp.reset();
  card.last_review.reset();
  card.ease_factor = 2.5;
  card.interval = 0;
  card.repetitions = 0;
  card.lapses = 0;
  card.learning_step = 0;
  card.stability = 0.0;
  card.difficulty = 0.0;
}

}  // namespace travik::packages
