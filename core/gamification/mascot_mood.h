// How the mascot's mood and the situation of its line follow from the
// learner's study facts, the hour and the screen it is shown on.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/gamification/mascot_dialogue.h"

namespace travik::gamification {

struct MoodFacts {
  bool has_last_day = false;  // the learner finished a streak day at least once
  bool completed_today = false;
  int32_t days_since_review = 0;  // today minus the last streak day
  int32_t streak = 0;
  bool has_last_deck = false;
};

struct MoodChoice {
  std::string_view mood;
  DialogueContext context = DialogueContext::Morning;

  bool operator==(const MoodChoice&) const = default;
};

// Missed days count the days strictly between the last streak day and
// today: a learner whose last day was yesterday has missed nothing yet and
// hears the line for the time of day.
MoodChoice choose_mood(const MoodFacts& facts, int32_t hour, std::string_view surface);

}  // namespace travik::gamification
