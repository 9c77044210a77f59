/*
 * Reads the stored preference texts into numbers and derives from them the constants that
 * scheduling reuses for each answer. Weights that do not parse end the read with an error, while
 * an unreadable step list is replaced. The derived values depend on the weights, so those are
 * stored first.
 */
#include "core/srs/scheduler_settings.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/srs/number_array.h"
#include "core/store/types/bounded_json.h"

namespace travik::srs {

namespace {

// A step list that is not a JSON array of numbers reads as [1, 10].
std::vector<double> read_steps(std::string_view text) {
  std::vector<double> steps;
  if (read_plain_number_array(text, steps)) return steps;
  const std::vector<double> fallback = {1.0, 10.0};
  auto document = parse_bounded_json_or_discarded(text);
  if (document.is_discarded() || !document.is_array()) return fallback;
  // A failed quick read may have left some numbers behind.
  steps.clear();
  for (const auto& element : document) {
    // One element of another type discards the whole list: [5, "x"] reads as [1, 10], not [5].
    if (!element.is_number()) return fallback;
    steps.push_back(element.get<double>());
  }
  return steps;
}

}  // namespace

Result<SchedulerSettings> SchedulerSettings::read(const UserPreferences& preferences) {
  auto weights = parse_params(preferences.fsrs_parameters);
  if (!weights) return fail(weights.error());
  SchedulerSettings settings;
  settings.weights_ = *weights;
  settings.learning_steps_ = read_steps(preferences.learning_steps);
  settings.relearning_steps_ = read_steps(preferences.relearning_steps);
  settings.desired_retention_ = preferences.desired_retention;
  settings.min_interval_ = preferences.min_interval;
  settings.max_interval_ = preferences.max_interval;
  settings.leech_threshold_ = preferences.leech_threshold;
  // decay() reads weight 20 from settings, so weights_ must already be assigned.
  const double decay = settings.decay();
  settings.forgetting_factor_ = srs::forgetting_factor(decay);
  // With a retention of 0.9 and a decay of 0.5 this is 0.9^-2 - 1, about 0.235.
  settings.retention_factor_ = std::pow(preferences.desired_retention, -1.0 / decay) - 1.0;
  for (Rating rating : {Rating::Again, Rating::Hard, Rating::Good, Rating::Easy}) {
    settings.initial_difficulties_[grade(rating) - 1] = srs::initial_difficulty(settings.weights_, rating);
  }
  settings.success_gain_scale_ = std::exp(settings.weights_[8]);
  return settings;
}

}  // namespace travik::srs
