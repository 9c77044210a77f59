// The review state machine: one answer turns a card's scheduling state into
// the next. Pure: it reads no clock and no database and keeps no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/srs/card_state.h"
#include "core/srs/rating.h"
#include "core/srs/scheduler_settings.h"
#include "core/store/types/card.h"
#include "core/store/types/error.h"
#include "core/store/types/user_preferences.h"

namespace travik::srs {

// One field per card column that the review operation writes back.
struct ScheduleResult {
  CardState card_state = CardState::New;
  double stability = 0.0;
  double difficulty = 0.0;
  int32_t interval = 0;                      // days; 0 while in learning or relearning
  std::string due_date;                      // "YYYY-MM-DD"
  std::optional<std::string> due_timestamp;  // "YYYY-MM-DDTHH:MM:SS" in learning and relearning
  int32_t learning_step = 0;
  int32_t lapses = 0;
  int32_t repetitions = 0;
  bool is_leech = false;   // only ever sets the card's flag
  bool suspended = false;  // set together with is_leech

  bool operator==(const ScheduleResult&) const = default;
};

// `answer_ms` is the measured answer time (previews and replays pass none);
// `now` is a time text in one of the forms of parse_datetime. Reads the
// preferences' weights and step lists, then schedules as below.
Result<ScheduleResult> schedule_review(const Card& card, Rating rating, const UserPreferences& preferences,
                                       std::optional<int32_t> answer_ms, std::string_view now);

// The same from preferences read beforehand, for callers that schedule many
// answers under the same preferences.
Result<ScheduleResult> schedule_review(const Card& card, Rating rating, const SchedulerSettings& settings,
                                       std::optional<int32_t> answer_ms, std::string_view now);

}  // namespace travik::srs
