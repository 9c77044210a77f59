#include "core/srs/state_machine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/srs/adaptive_steps.h"
#include "core/srs/content_metrics.h"
#include "core/srs/fsrs.h"
#include "core/srs/fuzz.h"
#include "core/srs/number_array.h"
#include "core/srs/time_text.h"

namespace travik::srs {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kSecondsPerStepMinute = 60.0;
constexpr int32_t kMaxUnfuzzedInterval = 36500;

// Everything an answer is scheduled from, read and checked up front.
struct Inputs {
  Weights weights{};
  CivilDateTime now;
  CardState state = CardState::New;
  double elapsed_days = 0.0;
};

std::vector<double> parse_steps(const std::string& text) {
  const std::vector<double> fallback = {1.0, 10.0};
  std::vector<double> plain;
  if (read_plain_number_array(text, plain)) return plain;
  auto document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_array()) return fallback;
  std::vector<double> steps;
  for (const auto& element : document) {
    if (!element.is_number()) return fallback;
    steps.push_back(element.get<double>());
  }
  return steps;
}

Result<Inputs> read_inputs(const Card& card, const UserPreferences& preferences, std::string_view now) {
  Inputs in;
  auto weights = parse_params(preferences.fsrs_parameters);
  if (!weights) return fail(weights.error());
  in.weights = *weights;
  // The step lists fall back silently when unreadable, so each is read
  // only when the answer needs it.
  auto parsed_now = read_datetime(now);
  if (!parsed_now) return fail(parsed_now.error());
  in.now = *parsed_now;
  auto state = parse_card_state(card.card_state);
  if (!state) return fail(TravikError::invalid_input(state.error()));
  in.state = *state;
  if (card.last_review) {
    auto last = read_datetime(*card.last_review);
    if (!last) return fail(last.error());
    const int64_t seconds = whole_seconds_between(*last, in.now);
    in.elapsed_days = std::max<double>(0.0, static_cast<double>(seconds) / kSecondsPerDay);
  }
  if (preferences.min_interval > preferences.max_interval) {
    return fail(TravikError::invalid_input(fmt::format("min_interval ({}) cannot exceed max_interval ({})",
                                                       preferences.min_interval, preferences.max_interval)));
  }
  return in;
}

int32_t saturating_increment(int32_t value) {
  return value == std::numeric_limits<int32_t>::max() ? value : value + 1;
}

// rho: a fast answer makes the gain 5 % larger, a slow one 8 % smaller.
double response_factor(const Card& card, std::optional<int32_t> answer_ms) {
  if (!answer_ms || *answer_ms < 1000) return 1.0;
  const std::string content = card.front_content + " " + card.back_content;
  const double ratio = *answer_ms / ContentMetrics::from_content(content).expected_answer_ms();
  if (ratio < 0.5) return 1.05;
  if (ratio > 2.0) return 0.92;
  return 1.0;
}

Result<CivilDate> date_after(const CivilDate& today, int64_t days) {
  const CivilDate due = civil_from_days(days_from_civil(today) + days);
  if (!is_writable(due)) {
    return fail(TravikError::invalid_input(fmt::format("Interval of {} days is out of range", days)));
  }
  return due;
}

struct Due {
  int32_t interval = 0;
  std::string due_date;
  std::optional<std::string> due_timestamp;
};

// Days until the next review for a memory of stability S, within the
// learner's bounds, fuzzed per card.
Result<Due> review_due(double stability, const Inputs& in, const Card& card, const UserPreferences& prefs) {
  const double decay = in.weights[20];
  int32_t interval = 1;
  if (stability > 0.0) {
    const double raw = stability / forgetting_factor(decay) * (std::pow(prefs.desired_retention, -1.0 / decay) - 1.0);
    if (std::isfinite(raw)) interval = static_cast<int32_t>(std::clamp(std::round(raw), 1.0, double(kMaxUnfuzzedInterval)));
  }
  interval = std::clamp(interval, prefs.min_interval, prefs.max_interval);
  interval = apply_fuzz(interval, card.id);
  interval = std::max(interval, prefs.min_interval);
  auto due = date_after(in.now.date, interval);
  if (!due) return fail(due.error());
  return Due{interval, format_date(*due), std::nullopt};
}

// Due at `now` plus the given step of the (scaled) list; the due date stays
// the date of `now`.
Result<Due> step_due(const std::vector<double>& steps, size_t index, const Inputs& in) {
  const double minutes = steps[std::min(index, steps.size() - 1)];
  const double seconds = std::trunc(minutes * kSecondsPerStepMinute);
  // Anything that cannot land within the writable years is refused before
  // it reaches integer arithmetic.
  constexpr double kLimit = 400000.0 * 366 * 86400;
  if (!std::isfinite(seconds) || std::abs(seconds) > kLimit) {
    return fail(TravikError::invalid_input(fmt::format("Step of {} minutes is out of range", minutes)));
  }
  const CivilDateTime moment = from_unix_seconds(to_unix_seconds(in.now) + static_cast<int64_t>(seconds));
  if (!is_writable(moment.date)) {
    return fail(TravikError::invalid_input(fmt::format("Step of {} minutes is out of range", minutes)));
  }
  return Due{0, format_date(in.now.date), format_datetime(moment)};
}

struct Outcome {
  CardState state;
  int32_t step;
  double stability;
  double difficulty;
};

Result<ScheduleResult> finish(const Outcome& outcome, Result<Due> due, const Card& card) {
  if (!due) return fail(due.error());
  ScheduleResult result;
  result.card_state = outcome.state;
  result.learning_step = outcome.step;
  result.stability = outcome.stability;
  result.difficulty = outcome.difficulty;
  result.interval = due->interval;
  result.due_date = std::move(due->due_date);
  result.due_timestamp = std::move(due->due_timestamp);
  result.lapses = card.lapses;
  result.repetitions = saturating_increment(card.repetitions);
  return result;
}

Result<ScheduleResult> schedule_new(const Card& card, Rating rating, const Inputs& in,
                                    const UserPreferences& prefs) {
  const double stability = initial_stability(in.weights, rating);
  const double difficulty = initial_difficulty(in.weights, rating);
  if (rating == Rating::Easy) {
    return finish({CardState::Review, 0, stability, difficulty}, review_due(stability, in, card, prefs), card);
  }
  const auto steps =
      adaptive_steps(parse_steps(prefs.learning_steps), card.lapses, card.interval, false, card.ease_factor);
  return finish({CardState::Learning, 0, stability, difficulty}, step_due(steps, 0, in), card);
}

// Learning and relearning walk their step list alike; stability and
// difficulty are carried through unchanged, also on graduation.
Result<ScheduleResult> schedule_steps(const Card& card, Rating rating, const Inputs& in,
                                      const UserPreferences& prefs, bool relearning) {
  const auto steps = adaptive_steps(parse_steps(relearning ? prefs.relearning_steps : prefs.learning_steps),
                                    card.lapses, card.interval, relearning, card.ease_factor);
  const CardState stay = relearning ? CardState::Relearning : CardState::Learning;
  const auto last = static_cast<int32_t>(steps.size()) - 1;
  const int32_t k = std::max(card.learning_step, 0);  // a negative step is read as the first
  const Outcome graduate{CardState::Review, 0, card.stability, card.difficulty};
  switch (rating) {
    case Rating::Again:
      return finish({stay, 0, card.stability, card.difficulty}, step_due(steps, 0, in), card);
    case Rating::Hard:
      return finish({stay, k, card.stability, card.difficulty}, step_due(steps, size_t(k), in), card);
    case Rating::Good:
      if (k < last) return finish({stay, k + 1, card.stability, card.difficulty}, step_due(steps, size_t(k + 1), in), card);
      return finish(graduate, review_due(card.stability, in, card, prefs), card);
    case Rating::Easy:
      return finish(graduate, review_due(card.stability, in, card, prefs), card);
  }
  return fail(TravikError::internal("unknown rating"));
}

Result<ScheduleResult> schedule_in_review(const Card& card, Rating rating, std::optional<int32_t> answer_ms,
                                          const Inputs& in, const UserPreferences& prefs) {
  const Weights& w = in.weights;
  const double t = in.elapsed_days;
  const bool memory_known = card.stability > 0.0 && std::isfinite(card.stability) && std::isfinite(card.difficulty);
  double stability = 0.0;
  double difficulty = 0.0;
  if (!memory_known) {
    // A review card without a usable memory state (never produced here,
    // but possible in imported rows) starts over from this answer.
    stability = initial_stability(w, rating);
    difficulty = initial_difficulty(w, rating);
  } else {
    const double recall = retrievability(t, card.stability, w[20]);
    difficulty = next_difficulty(w, card.difficulty, rating);
    if (rating == Rating::Again) {
      stability = stability_after_lapse(w, card.stability, difficulty, recall);
    } else if (t < 1.0) {
      stability = stability_same_day(w, card.stability, rating);
    } else {
      stability = stability_after_success(w, card.stability, difficulty, recall, rating,
                                          response_factor(card, answer_ms));
    }
  }

  if (rating != Rating::Again) {
    return finish({CardState::Review, 0, stability, difficulty}, review_due(stability, in, card, prefs), card);
  }
  const int32_t lapses = saturating_increment(card.lapses);
  const auto steps =
      adaptive_steps(parse_steps(prefs.relearning_steps), lapses, card.interval, true, card.ease_factor);
  auto result = finish({CardState::Relearning, 0, stability, difficulty}, step_due(steps, 0, in), card);
  if (!result) return result;
  result->lapses = lapses;
  result->is_leech = prefs.leech_threshold > 0 && lapses >= prefs.leech_threshold;
  result->suspended = result->is_leech;
  return result;
}

}  // namespace

Result<ScheduleResult> schedule_review(const Card& card, Rating rating, const UserPreferences& preferences,
                                       std::optional<int32_t> answer_ms, std::string_view now) {
  auto inputs = read_inputs(card, preferences, now);
  if (!inputs) return fail(inputs.error());
  switch (inputs->state) {
    case CardState::New: return schedule_new(card, rating, *inputs, preferences);
    case CardState::Learning: return schedule_steps(card, rating, *inputs, preferences, false);
    case CardState::Relearning: return schedule_steps(card, rating, *inputs, preferences, true);
    case CardState::Review: return schedule_in_review(card, rating, answer_ms, *inputs, preferences);
  }
  return fail(TravikError::internal("unknown card state"));
}

}  // namespace travik::srs
