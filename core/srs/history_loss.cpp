#include "core/srs/history_loss.h"

#include <cmath>

namespace travik::srs {

namespace {

// A value after its bounds, with its derivative with respect to the value
// before them (a value that is not a number passes, as in fsrs.h).
struct Clamped {
  double value;
  double slope;
};

Clamped clamped(double x, double lo, double hi) {
  if (x < lo) return {lo, 0.0};
  if (x > hi) return {hi, 0.0};
  return {x, 1.0};
}

}  // namespace

HistoryLoss::HistoryLoss(const Weights& weights) : w_(weights) {
  factor_.value = forgetting_factor(w_[20]);
  const Clamped easy = clamped(w_[4] - std::exp(w_[5] * 3.0) + 1.0, kMinDifficulty, kMaxDifficulty);
  easy_.value = easy.value;
  easy_slope_ = easy.slope;
  gain_scale_.value = std::exp(w_[8]);
  cap_divisor_.value = std::exp(w_[17] * w_[18]);
}

GradientSum HistoryLoss::sum() const {
  GradientSum sum = sum_;
  Weights& g = sum.gradient;
  // F = e^(c / w20) - 1
  g[20] += factor_.adjoint * -(factor_.value + 1.0) * kLnInverseNinetyPercent / (w_[20] * w_[20]);
  // D0(easy) = w4 - e^(3 w5) + 1
  g[4] += easy_.adjoint * easy_slope_;
  g[5] += easy_.adjoint * easy_slope_ * -3.0 * std::exp(w_[5] * 3.0);
  g[8] += gain_scale_.adjoint * gain_scale_.value;
  g[17] += cap_divisor_.adjoint * cap_divisor_.value * w_[18];
  g[18] += cap_divisor_.adjoint * cap_divisor_.value * w_[17];
  return sum;
}

void HistoryLoss::add_card(std::span<const ReviewRecord> records, const CardSpan& card) {
  replay<false>(records, card);
}

void HistoryLoss::add_card_with_gradient(std::span<const ReviewRecord> records, const CardSpan& card) {
  slopes_.clear();
  const Seed seed = replay<true>(records, card);
  sweep_back(seed);
}

// The forward replay: the formulas of memory_replay.h on plain numbers,
// each with its partial derivatives written out when they are asked for.
template <bool kWithSlopes>
HistoryLoss::Seed HistoryLoss::replay(std::span<const ReviewRecord> records, const CardSpan& card) {
  const Weights& w = w_;
  Seed seed;
  double s = 0.0;
  double d = 0.0;
  size_t i = card.begin;
  const ReviewRecord& head = records[i];
  if (starts_fresh(head)) {
    const int g = grade(head.rating);
    seed.from_weights = true;
    seed.stability_weight = static_cast<size_t>(g - 1);
    const Clamped stability = clamped(w[g - 1], kMinStability, kMaxStability);
    s = stability.value;
    seed.stability_slope = stability.slope;
    const double growth = std::exp(w[5] * double(g - 1));
    const Clamped difficulty = clamped(w[4] - growth + 1.0, kMinDifficulty, kMaxDifficulty);
    d = difficulty.value;
    seed.difficulty_w4 = difficulty.slope;
    seed.difficulty_w5 = -difficulty.slope * double(g - 1) * growth;
    ++i;
  } else {
    s = head.stability;
    d = head.difficulty;
  }

  for (; i < card.end; ++i) {
    const ReviewRecord& record = records[i];
    AnswerSlopes a;
    const double t = record.elapsed_days;
    const double decay = w[20];

    // R = (1 + F t / S)^(-w20)
    double recall = 1.0;
    double ln_recall = 0.0;
    if (t > 0.0 && s > 0.0) {
      const double ratio = factor_.value * t / s;
      const double base = 1.0 + ratio;
      const double ln_base = std::log(base);
      ln_recall = -decay * ln_base;
      recall = std::exp(ln_recall);
      const double slope_base = -decay * recall / base;
      a.recall_stability = slope_base * -ratio / s;
      a.recall_factor = slope_base * t / s;
      a.recall_decay = -recall * ln_base;
    }

    if (is_scored(record)) {
      const Clamped p = clamped(recall, kProbabilityFloor, kProbabilityCeiling);
      if (record.label > 0.5) {
        // ln R is known already, unless the bounds replaced R
        sum_.loss += p.slope != 0.0 ? -ln_recall : -std::log(p.value);
        a.loss_recall = -p.slope / p.value;
      } else {
        sum_.loss += -std::log(1.0 - p.value);
        a.loss_recall = p.slope / (1.0 - p.value);
      }
      ++sum_.count;
    }

    // D' = clamp(w7 D0(easy) + (1 - w7) (D - w6 (G-3) (10 - D) / 9))
    const double offset = double(grade(record.rating) - 3);
    const double moved = d - w[6] * offset * (10.0 - d) / 9.0;
    const Clamped next_d = clamped(w[7] * easy_.value + (1.0 - w[7]) * moved, kMinDifficulty, kMaxDifficulty);
    a.difficulty_difficulty = next_d.slope * (1.0 - w[7]) * (1.0 + w[6] * offset / 9.0);
    a.difficulty_w6 = next_d.slope * (1.0 - w[7]) * -offset * (10.0 - d) / 9.0;
    a.difficulty_w7 = next_d.slope * (easy_.value - moved);
    a.difficulty_easy = next_d.slope * w[7];
    const double dn = next_d.value;

    auto weight_slope = [&a](size_t index, double slope) {
      a.weight_index[a.weight_count] = static_cast<uint8_t>(index);
      a.stability_weight[a.weight_count] = slope;
      ++a.weight_count;
    };

    double next_s = 0.0;
    if (record.rating == Rating::Again) {
      // min(S / e^(w17 w18), w11 D'^(-w12) ((S+1)^w13 - 1) e^((1-R) w14))
      const double ln_d = std::log(dn);
      const double ln_s1 = std::log(s + 1.0);
      const double power_d = std::exp(-w[12] * ln_d);
      const double power_s = std::exp(w[13] * ln_s1);
      const double surprise = std::exp((1.0 - recall) * w[14]);
      const double forgotten = w[11] * power_d * (power_s - 1.0) * surprise;
      const double cap = s / cap_divisor_.value;
      if (std::isnan(forgotten) || cap < forgotten) {
        const Clamped out = clamped(cap, kMinStability, kMaxStability);
        next_s = out.value;
        a.stability_stability = out.slope / cap_divisor_.value;
        a.stability_cap_divisor = -out.slope * cap / cap_divisor_.value;
      } else {
        const Clamped out = clamped(forgotten, kMinStability, kMaxStability);
        next_s = out.value;
        const double k = out.slope;
        a.stability_difficulty = k * w[11] * (power_s - 1.0) * surprise * -w[12] * power_d / dn;
        a.stability_stability = k * w[11] * power_d * surprise * w[13] * power_s / (s + 1.0);
        a.stability_recall = k * forgotten * -w[14];
        weight_slope(11, k * power_d * (power_s - 1.0) * surprise);
        weight_slope(12, k * forgotten * -ln_d);
        weight_slope(13, k * w[11] * power_d * surprise * power_s * ln_s1);
        weight_slope(14, k * forgotten * (1.0 - recall));
      }
    } else if (t < 1.0) {
      // S max(1, e^(w17 (G-3 + w18)) S^(-w19))
      const double ln_s = std::log(s);
      const double factor = std::exp(w[17] * (offset + w[18])) * std::exp(-w[19] * ln_s);
      if (factor < 1.0) {
        const Clamped out = clamped(s, kMinStability, kMaxStability);
        next_s = out.value;
        a.stability_stability = out.slope;
      } else {
        const Clamped out = clamped(s * factor, kMinStability, kMaxStability);
        next_s = out.value;
        const double k = out.slope * s * factor;
        a.stability_stability = out.slope * factor * (1.0 - w[19]);
        weight_slope(17, k * (offset + w[18]));
        weight_slope(18, k * w[17]);
        weight_slope(19, k * -ln_s);
      }
    } else {
      // S (1 + e^(w8) (11 - D') S^(-w9) (e^((1-R) w10) - 1) [w15 hard, w16 easy])
      const double ln_s = std::log(s);
      const double power_s = std::exp(-w[9] * ln_s);
      const double surprise = std::exp((1.0 - recall) * w[10]);
      const double rating_factor =
          record.rating == Rating::Hard ? w[15] : record.rating == Rating::Easy ? w[16] : 1.0;
      const double room = 11.0 - dn;
      const double core = room * power_s * (surprise - 1.0);
      const double gain = gain_scale_.value * core * rating_factor;
      const Clamped out = clamped(s * (1.0 + gain), kMinStability, kMaxStability);
      next_s = out.value;
      const double k = out.slope * s;  // dS'/dgain
      a.stability_stability = out.slope * (1.0 + gain - w[9] * gain);
      a.stability_difficulty = k * -gain_scale_.value * power_s * (surprise - 1.0) * rating_factor;
      a.stability_recall = k * gain_scale_.value * room * power_s * rating_factor * surprise * -w[10];
      a.stability_gain_scale = k * core * rating_factor;
      weight_slope(9, k * gain * -ln_s);
      weight_slope(10, k * gain_scale_.value * room * power_s * rating_factor * surprise * (1.0 - recall));
      if (record.rating == Rating::Hard) weight_slope(15, k * gain_scale_.value * core);
      if (record.rating == Rating::Easy) weight_slope(16, k * gain_scale_.value * core);
    }
    s = next_s;
    d = dn;
    if constexpr (kWithSlopes) slopes_.push_back(a);
  }
  return seed;
}

// The backward sweep: the derivative of the card's loss with respect to
// the state after each answer, from the last answer to the first.
void HistoryLoss::sweep_back(const Seed& seed) {
  Weights& g = sum_.gradient;
  double ds = 0.0;  // d(loss)/dS of the state after the answer
  double dd = 0.0;  // d(loss)/dD
  for (size_t i = slopes_.size(); i-- > 0;) {
    const AnswerSlopes& a = slopes_[i];
    const double d_next_d = dd + ds * a.stability_difficulty;
    const double d_recall = a.loss_recall + ds * a.stability_recall;
    for (uint8_t k = 0; k < a.weight_count; ++k) g[a.weight_index[k]] += ds * a.stability_weight[k];
    gain_scale_.adjoint += ds * a.stability_gain_scale;
    cap_divisor_.adjoint += ds * a.stability_cap_divisor;
    factor_.adjoint += d_recall * a.recall_factor;
    g[20] += d_recall * a.recall_decay;
    g[6] += d_next_d * a.difficulty_w6;
    g[7] += d_next_d * a.difficulty_w7;
    easy_.adjoint += d_next_d * a.difficulty_easy;
    ds = ds * a.stability_stability + d_recall * a.recall_stability;
    dd = d_next_d * a.difficulty_difficulty;
  }
  if (!seed.from_weights) return;  // a stored state is a constant
  g[seed.stability_weight] += ds * seed.stability_slope;
  g[4] += dd * seed.difficulty_w4;
  g[5] += dd * seed.difficulty_w5;
}

}  // namespace travik::srs
