// The optimizer's loss over whole card histories, and its exact gradient.
// Each card is replayed forward under the weights (the formulas of
// memory_replay.h), keeping every answer's partial derivatives; for the
// gradient it is then swept backward once: the chain rule written out by
// hand, a few multiplications per answer, where carrying 21 derivatives
// through every operation (forward-mode dual numbers) costs many times more. Powers are worked
// out as e^(y ln x), which the derivatives need anyway and which costs
// about half of what pow() does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/srs/fsrs.h"
#include "core/srs/review_history.h"
#include "core/srs/training_loss.h"

namespace travik::srs {

struct GradientSum {
  double loss = 0.0;   // sum of the scored reviews' log losses
  size_t count = 0;    // scored reviews
  Weights gradient{};  // derivative of `loss` with respect to each weight, when asked for
};

class HistoryLoss {
 public:
  explicit HistoryLoss(const Weights& weights);

  // Adds the card's scored reviews to the sum: their log loss only, or
  // their log loss and its gradient.
  void add_card(std::span<const ReviewRecord> records, const CardSpan& card);
  void add_card_with_gradient(std::span<const ReviewRecord> records, const CardSpan& card);

  GradientSum sum() const;

 private:
  // One answer's partial derivatives: of the recall R the state had at the
  // answer, of the answer's log loss, and of the state after it (D', S'),
  // each with respect to what it is computed from. A bound that clamps a
  // value makes it a constant: its slopes are 0.
  struct AnswerSlopes {
    double recall_stability = 0.0;       // dR/dS
    double recall_factor = 0.0;          // dR/dF
    double recall_decay = 0.0;           // dR/dw20
    double loss_recall = 0.0;            // d(log loss)/dR, 0 when the answer is not scored
    double difficulty_difficulty = 0.0;  // dD'/dD
    double difficulty_w6 = 0.0;
    double difficulty_w7 = 0.0;
    double difficulty_easy = 0.0;        // dD'/dD0(easy)
    double stability_stability = 0.0;    // dS'/dS
    double stability_difficulty = 0.0;   // dS'/dD'
    double stability_recall = 0.0;       // dS'/dR
    double stability_gain_scale = 0.0;   // dS'/de^(w8)
    double stability_cap_divisor = 0.0;  // dS'/de^(w17 w18)
    // dS' with respect to the weights the answer's formula uses directly;
    // only the first weight_count entries are set (and copied: nothing
    // zeroes the rest, which made every answer cost a block fill).
    std::array<double, 4> stability_weight;
    std::array<uint8_t, 4> weight_index;
    uint8_t weight_count = 0;

    void add_weight(size_t index, double slope) {
      weight_index[weight_count] = static_cast<uint8_t>(index);
      stability_weight[weight_count] = slope;
      ++weight_count;
    }
  };
  struct State {
    double stability;
    double difficulty;
  };

  // A term that depends on the weights alone, worked out once, and the
  // derivative of the summed loss with respect to it.
  struct Term {
    double value = 0.0;
    double adjoint = 0.0;
  };
  // The state a card starts from, and its derivatives.
  struct Seed {
    bool from_weights = false;  // false: resumed from a stored state (a constant)
    size_t stability_weight = 0;
    double stability_slope = 0.0;  // dS0 / dw[stability_weight]
    double difficulty_w4 = 0.0;    // dD0 / dw4
    double difficulty_w5 = 0.0;    // dD0 / dw5
  };

  template <bool kWithSlopes>
  Seed replay(std::span<const ReviewRecord> records, const CardSpan& card);
  State seed_state(Rating rating, Seed& seed) const;
  // Each returns its value and sets its partial derivatives in `a`.
  double recall_at(double elapsed_days, double stability, double& ln_recall, AnswerSlopes& a) const;
  void add_log_loss(double label, double recall, double ln_recall, AnswerSlopes& a);
  double next_difficulty(double difficulty, Rating rating, AnswerSlopes& a) const;
  double stability_after_lapse(double stability, double new_difficulty, double recall, AnswerSlopes& a) const;
  double stability_same_day(double stability, Rating rating, AnswerSlopes& a) const;
  double stability_after_success(double stability, double new_difficulty, double recall, Rating rating,
                                 AnswerSlopes& a) const;
  void sweep_back(const Seed& seed);

  Weights w_;
  Term factor_;              // F of the decay w20
  Term easy_;                // D0(easy), the target of mean reversion
  Term gain_scale_;          // e^(w8)
  Term cap_divisor_;         // e^(w17 w18)
  double easy_slope_ = 0.0;  // 1 when D0(easy) lies within its bounds, else 0
  GradientSum sum_;
  std::vector<AnswerSlopes> slopes_;  // of the card being added, reused
};

}  // namespace travik::srs
