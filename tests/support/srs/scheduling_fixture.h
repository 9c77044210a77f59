// Cards and preferences for scheduler tests. Header-only: the test program
// links travik_srs itself.
#pragma once

#include <string>

#include "core/store/types/card.h"
#include "core/store/types/user_preferences.h"

namespace travik::testing {

// Kept as JSON text because the preferences field is filled with it as it stands; the two literals
// join into one array of 21 numbers.
inline constexpr const char* kDefaultWeightsJson =
    "[0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,0.796,1.4835,0.0614,0.2629,"
    "1.6483,0.6014,1.8729,0.5425,0.0912,0.0658,0.1542]";

// The stored defaults: steps [1, 10] and [10], retention 0.9, default weights.
inline UserPreferences study_preferences() {
  UserPreferences prefs;
  prefs.user_id = "local";
  prefs.learning_steps = "[1, 10]";
  prefs.relearning_steps = "[10]";
  prefs.fsrs_parameters = kDefaultWeightsJson;
  prefs.desired_retention = 0.9;
  prefs.max_interval = 36500;
  prefs.min_interval = 1;
  prefs.leech_threshold = 8;
  return prefs;
}

// Fields not set here keep the defaults of Card. Cards that must be told apart need their own id,
// as the default is the same each time.
inline Card new_card(const std::string& id = "card-1") {
  Card card;
  card.id = id;
  card.deck_id = "deck-1";
  card.front_content = "What is the capital of France?";
  card.back_content = "Paris";
  card.card_type = "basic";
  card.card_state = "new";
  card.ease_factor = 2.5;
  return card;
}

// Starts from new_card and overwrites the scheduling fields, so content and deck stay the same.
// For example, card_in("review", 10.0, 5.0, day) gives interval 0 and learning step 0; repetitions
// is 3 whatever the state.
inline Card card_in(const std::string& state, double stability, double difficulty, const std::string& last_review,
                    int32_t interval = 0, int32_t learning_step = 0, const std::string& id = "card-1") {
  Card card = new_card(id);
  card.card_state = state;
  card.stability = stability;
  card.difficulty = difficulty;
  card.last_review = last_review;
  card.interval = interval;
  card.learning_step = learning_step;
  card.repetitions = 3;
  return card;
}

}  // namespace travik::testing
