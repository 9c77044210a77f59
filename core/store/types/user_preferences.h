// A user's study settings, in the column order of user_preferences.
// display_name is not part of the record: it has queries of its own.
#pragma once

#include <cstdint>
#include <string>

namespace travik {

struct UserPreferences {
  std::string user_id;
  int32_t new_cards_per_day = 20;
  int32_t max_reviews_per_day = 200;
  std::string learning_steps;    // JSON array of minutes
  std::string relearning_steps;  // JSON array of minutes
  int32_t graduating_interval = 1;
  int32_t easy_interval = 4;
  std::string srs_algorithm;
  double desired_retention = 0.9;
  std::string fsrs_parameters;  // JSON array of weights
  int32_t max_interval = 36500;
  int32_t min_interval = 1;
  double lapse_interval_multiplier = 0.0;
  int32_t leech_threshold = 8;
  int32_t max_answer_seconds = 60;
  int32_t show_timer = 0;
  int32_t speed_focus_enabled = 0;
  int32_t speed_focus_seconds = 15;
  std::string speed_focus_action;
  int32_t tts_enabled = 0;
  int32_t tts_auto_play = 0;
  std::string tts_voice;
  double tts_rate = 1.0;
  int32_t load_balance_enabled = 0;
  int32_t life_drain_enabled = 0;
  double life_drain_rate = 2.0;
  int32_t life_drain_regen = 10;
  int32_t pomodoro_enabled = 0;
  int32_t pomodoro_work_minutes = 25;
  int32_t pomodoro_break_minutes = 5;
  int32_t pomodoro_long_break_minutes = 15;
  int32_t pomodoro_long_break_interval = 4;
  int32_t type_answer_enabled = 0;
  int32_t type_answer_ignore_case = 1;
  int32_t type_answer_ignore_punctuation = 1;
  std::string review_order;

  bool operator==(const UserPreferences&) const = default;
};

}  // namespace travik
