#include "core/srs/state_machine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/srs/adaptive_steps.h"
#include "core/srs/content_metrics.h"
#include "core/srs/fsrs.h"
#include "core/srs/fuzz.h"
#include "core/srs/time_text.h"

namespace travik::srs {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr int64_t kWholeSecondsPerDay = 86400;
constexpr double kSecondsPerStepMinute = 60.0;
constexpr int32_t kMaxUnfuzzedInterval = 36500;

// Everything an answer is scheduled from, read and checked up front.
struct Inputs {
  const SchedulerSettings& settings;
  CivilDateTime now;
  CardState state = CardState::New;
  double elapsed_days = 0.0;
};

// Fills `in` in place: a time copied whole right after it was read field by
// field waits on the processor's store buffer, and every answer reads one.
Status read_inputs(const Card& card, std::string_view now, Inputs& in) {
  if (auto read = read_datetime(now, in.now); !read) return read;
  auto state = parse_card_state(card.card_state);
  if (!state) return fail(TravikError::invalid_input(state.error()));
  in.state = *state;
  if (card.last_review) {
    CivilDateTime last;
    if (auto read = read_datetime(*card.last_review, last); !read) return read;
    const int64_t seconds = whole_seconds_between(last, in.now);
    in.elapsed_days = std::max<double>(0.0, static_cast<double>(seconds) / kSecondsPerDay);
  }
  const SchedulerSettings& settings = in.settings;
  if (settings.min_interval() > settings.max_interval()) {
    return fail(TravikError::invalid_input(fmt::format("min_interval ({}) cannot exceed max_interval ({})",
                                                       settings.min_interval(), settings.max_interval())));
  }
  return {};
}

int32_t saturating_increment(int32_t value) { return value == std::numeric_limits<int32_t>::max() ? value : value + 1; }

// rho: a fast answer makes the gain 5 % larger, a slow one 8 % smaller.
double response_factor(const Card& card, std::optional<int32_t> answer_ms) {
  if (!answer_ms || *answer_ms < 1000) return 1.0;
  const double expected = ContentMetrics::of_card(card.front_content, card.back_content).expected_answer_ms();
  const double ratio = *answer_ms / expected;
  if (ratio < 0.5) return 1.05;
  if (ratio > 2.0) return 0.92;
  return 1.0;
}

// When the card is due next: after the review interval for a memory of
// `stability`, or after step `index` of a step list.
struct NextDue {
  const ScaledSteps* steps = nullptr;  // none: a review interval
  size_t index = 0;
  double stability = 0.0;
};

NextDue review_after(double stability) { return {nullptr, 0, stability}; }
NextDue step_of(const ScaledSteps& steps, size_t index) { return {&steps, index, 0.0}; }

// Days until the next review for a memory of stability S, within the
// learner's bounds, fuzzed per card; the due date is today plus those days.
Status write_review_due(double stability, const Inputs& in, const Card& card, ScheduleResult& result) {
  const SchedulerSettings& settings = in.settings;
  int32_t interval = 1;
  if (stability > 0.0) {
    const double raw = stability / settings.forgetting_factor() * settings.retention_factor();
    if (std::isfinite(raw))
      interval = static_cast<int32_t>(std::clamp(std::round(raw), 1.0, double(kMaxUnfuzzedInterval)));
  }
  interval = std::clamp(interval, settings.min_interval(), settings.max_interval());
  interval = apply_fuzz(interval, card.id);
  interval = std::max(interval, settings.min_interval());
  const CivilDate due = civil_from_days(days_from_civil(in.now.date) + interval);
  if (!is_writable(due)) {
    return fail(TravikError::invalid_input(fmt::format("Interval of {} days is out of range", interval)));
  }
  result.interval = interval;
  write_due_date(due, result.due_date);
  return {};
}

// `seconds` after `from`, whole seconds. A step mostly ends on the day it
// starts, and then only the time of day moves.
CivilDateTime moment_after(const CivilDateTime& from, int64_t seconds) {
  const int64_t of_day = int64_t{from.hour} * 3600 + from.minute * 60 + from.second + seconds;
  if (of_day < 0 || of_day >= kWholeSecondsPerDay) return from_unix_seconds(to_unix_seconds(from) + seconds);
  return CivilDateTime{from.date, static_cast<int32_t>(of_day / 3600), static_cast<int32_t>(of_day % 3600 / 60),
                       static_cast<int32_t>(of_day % 60), 0};
}

// Due at `now` plus the given step of the (scaled) list; the due date stays
// the date of `now` and the interval 0.
Status write_step_due(const ScaledSteps& steps, size_t index, const Inputs& in, ScheduleResult& result) {
  const double minutes = steps[std::min(index, steps.size() - 1)];
  const double seconds = std::trunc(minutes * kSecondsPerStepMinute);
  // Anything that cannot land within the writable years is refused before
  // it reaches integer arithmetic.
  constexpr double kLimit = 400000.0 * 366 * 86400;
  if (!std::isfinite(seconds) || std::abs(seconds) > kLimit) {
    return fail(TravikError::invalid_input(fmt::format("Step of {} minutes is out of range", minutes)));
  }
  const CivilDateTime moment = moment_after(in.now, static_cast<int64_t>(seconds));
  if (!is_writable(moment.date)) {
    return fail(TravikError::invalid_input(fmt::format("Step of {} minutes is out of range", minutes)));
  }
  result.interval = 0;
  write_due_date(in.now.date, result.due_date);
  write_due_timestamp(moment, result.due_timestamp.emplace());
  return {};
}

struct Outcome {
  CardState state;
  int32_t step;
  double stability;
  double difficulty;
};

// Written straight into the returned value (one return, so the compiler
// builds it in place): its texts are written where they stay, never copied.
Result<ScheduleResult> finish(const Outcome& outcome, const NextDue& next, const Inputs& in, const Card& card) {
  Result<ScheduleResult> written(std::in_place);
  ScheduleResult& result = *written;
  result.card_state = outcome.state;
  result.learning_step = outcome.step;
  result.stability = outcome.stability;
  result.difficulty = outcome.difficulty;
  result.lapses = card.lapses;
  result.repetitions = saturating_increment(card.repetitions);
  Status due = next.steps ? write_step_due(*next.steps, next.index, in, result)
                          : write_review_due(next.stability, in, card, result);
  if (!due) written = fail(std::move(due.error()));
  return written;
}

Result<ScheduleResult> schedule_new(const Card& card, Rating rating, const Inputs& in) {
  const Weights& w = in.settings.weights();
  const double stability = initial_stability(w, rating);
  const double difficulty = in.settings.initial_difficulty(rating);
  if (rating == Rating::Easy) {
    return finish({CardState::Review, 0, stability, difficulty}, review_after(stability), in, card);
  }
  const ScaledSteps steps(in.settings.learning_steps(), card.lapses, card.interval, false, card.ease_factor);
  return finish({CardState::Learning, 0, stability, difficulty}, step_of(steps, 0), in, card);
}

// Learning and relearning walk their step list alike; stability and
// difficulty are carried through unchanged, also on graduation.
Result<ScheduleResult> schedule_steps(const Card& card, Rating rating, const Inputs& in, bool relearning) {
  const ScaledSteps steps(relearning ? in.settings.relearning_steps() : in.settings.learning_steps(), card.lapses,
                          card.interval, relearning, card.ease_factor);
  const CardState stay = relearning ? CardState::Relearning : CardState::Learning;
  const auto last = static_cast<int32_t>(steps.size()) - 1;
  const int32_t k = std::max(card.learning_step, 0);  // a negative step is read as the first
  const Outcome graduate{CardState::Review, 0, card.stability, card.difficulty};
  switch (rating) {
    case Rating::Again: return finish({stay, 0, card.stability, card.difficulty}, step_of(steps, 0), in, card);
    case Rating::Hard: return finish({stay, k, card.stability, card.difficulty}, step_of(steps, size_t(k)), in, card);
    case Rating::Good:
      if (k < last)
        return finish({stay, k + 1, card.stability, card.difficulty}, step_of(steps, size_t(k + 1)), in, card);
      return finish(graduate, review_after(card.stability), in, card);
    case Rating::Easy: return finish(graduate, review_after(card.stability), in, card);
  }
  return fail(TravikError::internal("unknown rating"));
}

Result<ScheduleResult> schedule_in_review(const Card& card, Rating rating, std::optional<int32_t> answer_ms,
                                          const Inputs& in) {
  const SchedulerSettings& settings = in.settings;
  const Weights& w = settings.weights();
  const double t = in.elapsed_days;
  const bool memory_known = card.stability > 0.0 && std::isfinite(card.stability) && std::isfinite(card.difficulty);
  double stability = 0.0;
  double difficulty = 0.0;
  if (!memory_known) {
    // A review card without a usable memory state (never produced here,
    // but possible in imported rows) starts over from this answer.
    stability = initial_stability(w, rating);
    difficulty = settings.initial_difficulty(rating);
  } else {
    const double recall = retrievability(t, card.stability, settings.decay(), settings.forgetting_factor());
    difficulty = next_difficulty(w, card.difficulty, rating, settings.easy_initial_difficulty());
    if (rating == Rating::Again) {
      stability = stability_after_lapse(w, card.stability, difficulty, recall);
    } else if (t < 1.0) {
      stability = stability_same_day(w, card.stability, rating);
    } else {
      stability = stability_after_success(w, settings.success_gain_scale(), card.stability, difficulty, recall, rating,
                                          response_factor(card, answer_ms));
    }
  }

  if (rating != Rating::Again) {
    return finish({CardState::Review, 0, stability, difficulty}, review_after(stability), in, card);
  }
  const int32_t lapses = saturating_increment(card.lapses);
  const ScaledSteps steps(settings.relearning_steps(), lapses, card.interval, true, card.ease_factor);
  auto result = finish({CardState::Relearning, 0, stability, difficulty}, step_of(steps, 0), in, card);
  if (!result) return result;
  result->lapses = lapses;
  result->is_leech = settings.leech_threshold() > 0 && lapses >= settings.leech_threshold();
  result->suspended = result->is_leech;
  return result;
}

}  // namespace

Result<ScheduleResult> schedule_review(const Card& card, Rating rating, const UserPreferences& preferences,
                                       std::optional<int32_t> answer_ms, std::string_view now) {
  auto settings = SchedulerSettings::read(preferences);
  if (!settings) return fail(settings.error());
  return schedule_review(card, rating, *settings, answer_ms, now);
}

Result<ScheduleResult> schedule_review(const Card& card, Rating rating, const SchedulerSettings& settings,
                                       std::optional<int32_t> answer_ms, std::string_view now) {
  Inputs in{settings, {}, CardState::New, 0.0};
  if (auto read = read_inputs(card, now, in); !read) return fail(read.error());
  switch (in.state) {
    case CardState::New: return schedule_new(card, rating, in);
    case CardState::Learning: return schedule_steps(card, rating, in, false);
    case CardState::Relearning: return schedule_steps(card, rating, in, true);
    case CardState::Review: return schedule_in_review(card, rating, answer_ms, in);
  }
  return fail(TravikError::internal("unknown card state"));
}

}  // namespace travik::srs
