// The study preferences the state machine schedules from, read once from
// their stored texts so that many answers can be scheduled without reading
// the weights and step lists again each time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/srs/fsrs.h"
#include "core/store/types/error.h"
#include "core/store/types/user_preferences.h"

namespace travik::srs {

class SchedulerSettings {
 public:
  // Reads the weights through parse_params (its Serialization error is the
  // only failure) and the step lists, each falling back to [1, 10] when it
  // is not a JSON array of numbers. The other values are copied as they are:
  // a min_interval above max_interval is refused by schedule_review, after
  // its checks of the times and the card state, as with the stored texts.
  static Result<SchedulerSettings> read(const UserPreferences& preferences);

  const Weights& weights() const { return weights_; }
  double decay() const { return weights_[20]; }
  // Minutes, as stored (before adaptive_steps scales them for a card).
  std::span<const double> learning_steps() const { return learning_steps_; }
  std::span<const double> relearning_steps() const { return relearning_steps_; }
  double desired_retention() const { return desired_retention_; }
  int32_t min_interval() const { return min_interval_; }
  int32_t max_interval() const { return max_interval_; }
  int32_t leech_threshold() const { return leech_threshold_; }

  // F of the forgetting curve for these weights' decay.
  double forgetting_factor() const { return forgetting_factor_; }
  // r^(-1/decay) - 1: the interval for stability S is S / F times this.
  double retention_factor() const { return retention_factor_; }
  // D0(G) of each rating; D0(easy) is also where every new difficulty reverts to.
  double initial_difficulty(Rating rating) const { return initial_difficulties_[grade(rating) - 1]; }
  double easy_initial_difficulty() const { return initial_difficulty(Rating::Easy); }
  // e^(w8), the scale of the stability gain after a successful review.
  double success_gain_scale() const { return success_gain_scale_; }

 private:
  SchedulerSettings() = default;

  Weights weights_ = kDefaultWeights;
  std::vector<double> learning_steps_;
  std::vector<double> relearning_steps_;
  double desired_retention_ = 0.9;
  int32_t min_interval_ = 1;
  int32_t max_interval_ = 36500;
  int32_t leech_threshold_ = 8;
  double forgetting_factor_ = 0.0;
  double retention_factor_ = 0.0;
  std::array<double, 4> initial_difficulties_{};
  double success_gain_scale_ = 0.0;
};

}  // namespace travik::srs
