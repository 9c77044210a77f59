// Fits a learner's 21 FSRS weights to the learner's own review history.
#pragma once

#include <cstdint>
#include <vector>

#include "core/srs/fsrs.h"
#include "core/srs/review_history.h"
#include "core/srs/training_loss.h"
#include "core/store/types/error.h"

namespace travik::srs {

struct OptimizerConfig {
  uint64_t max_epochs = 100;     // most passes over the records
  uint64_t min_reviews = 100;    // fewest records accepted
  double regularization = 0.01;  // pull toward the default vector
};

struct OptimizeResult {
  Weights parameters{};
  double initial_loss = 0.0;  // of the default vector
  double final_loss = 0.0;    // of the returned vector
  uint64_t epochs_run = 0;    // passes over the records performed
};

struct WeightBounds {
  double lower;
  double upper;
};

// Every weight is kept within these after each update.
inline constexpr std::array<WeightBounds, kWeightCount> kWeightBounds = {{
    {0.001, 100}, {0.001, 100},  {0.001, 100},  {0.001, 100},  // w0-w3
    {1, 10},                                                   // w4
    {0.001, 4},   {0.001, 4},    {0.001, 0.75},                // w5-w7
    {0, 4.5},     {0, 0.8},      {0.001, 3.5},                 // w8-w10
    {0.001, 5},   {0.001, 0.25}, {0.001, 0.9},  {0, 4},        // w11-w14
    {0, 1},       {1, 6},                                      // w15-w16
    {0, 2},       {0, 2},        {0, 0.8},                     // w17-w19
    {0.1, 0.8},                                                // w20
}};

// Fails with InvalidInput "Need at least {} reviews for optimization, got {}"
// when there are fewer records than config.min_reviews. The records are the
// concatenated histories of the learner's cards (each starting at its first
// review); the order of the cards does not matter.
Result<OptimizeResult> optimize_parameters(const std::vector<ReviewRecord>& records, const OptimizerConfig& config);

}  // namespace travik::srs
