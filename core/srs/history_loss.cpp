/*
 * Adds up the log loss of replayed cards and, on request, its gradient by the weights. The
 * constructor works out the terms that depend on the weights alone; each card then runs forward
 * through replay, which adds to the loss and can leave one slope record per answer for sweep_back
 * to read from last to first. Shared terms only collect adjoints meanwhile, and sum() turns those
 * into weight gradients. Partial derivatives here therefore hold the shared terms fixed, so a
 * weight that also acts through one, such as w20, gets its gradient in two parts.
 */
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

// The 3 in the exponent is G-1 for Easy, as in seed_state. The clamp's slope is kept because sum()
// needs it to pass easy_.adjoint on to w4 and w5.
HistoryLoss::HistoryLoss(const Weights& weights) : w_(weights) {
  factor_.value = forgetting_factor(w_[20]);
  const Clamped easy = clamped(w_[4] - std::exp(w_[5] * 3.0) + 1.0, kMinDifficulty, kMaxDifficulty);
  easy_.value = easy.value;
  easy_slope_ = easy.slope;
  gain_scale_.value = std::exp(w_[8]);
  cap_divisor_.value = std::exp(w_[17] * w_[18]);
}

// Works on a copy, so the adjoints are folded in afresh on each call and sum() can be called
// between cards without counting anything twice.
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

// slopes_ must be empty before the replay, since sweep_back walks all of it and would count an
// earlier card's answers again.
void HistoryLoss::add_card_with_gradient(std::span<const ReviewRecord> records, const CardSpan& card) {
  slopes_.clear();
  const Seed seed = replay<true>(records, card);
  sweep_back(seed);
}

// The forward replay: the formulas of memory_replay.h on plain numbers,
// each with its partial derivatives written out when they are asked for.
// Its steps below are inlined into it, so that the loss alone does not pay
// for the derivatives it discards.
template <bool kWithSlopes>
HistoryLoss::Seed HistoryLoss::replay(std::span<const ReviewRecord> records, const CardSpan& card) {
  Seed seed;
  size_t i = card.begin;
  State state{records[i].stability, records[i].difficulty};
  // The card must hold at least one record. A fresh start takes the first rating as the seed and
  // steps past it, so that answer is neither scored nor given slopes; a resumed card replays its
  // first record too, from the state stored there.
  if (starts_fresh(records[i])) state = seed_state(records[i++].rating, seed);
  for (; i < card.end; ++i) {
    const ReviewRecord& record = records[i];
    AnswerSlopes a;
    double ln_recall = 0.0;
    const double recall = recall_at(record.elapsed_days, state.stability, ln_recall, a);
    if (is_scored(record)) add_log_loss(record.label, recall, ln_recall, a);
    // Difficulty comes first because the lapse and success formulas take the new D', while the
    // recall above belongs to the state before the answer.
    const double difficulty = next_difficulty(state.difficulty, record.rating, a);
    double stability = 0.0;
    if (record.rating == Rating::Again) {
      stability = stability_after_lapse(state.stability, difficulty, recall, a);
    } else if (record.elapsed_days < 1.0) {
      stability = stability_same_day(state.stability, record.rating, a);
    } else {
      stability = stability_after_success(state.stability, difficulty, recall, record.rating, a);
    }
    state = {stability, difficulty};
    if constexpr (kWithSlopes) slopes_.push_back(a);
  }
  return seed;
}

// S0 = clamp(w[G-1]), D0 = clamp(w4 - e^(w5 (G-1)) + 1)
[[gnu::always_inline]] inline HistoryLoss::State HistoryLoss::seed_state(Rating rating, Seed& seed) const {
  const int g = grade(rating);
  seed.from_weights = true;
  seed.stability_weight = static_cast<size_t>(g - 1);
  const Clamped stability = clamped(w_[g - 1], kMinStability, kMaxStability);
  seed.stability_slope = stability.slope;
  const double growth = std::exp(w_[5] * double(g - 1));
  const Clamped difficulty = clamped(w_[4] - growth + 1.0, kMinDifficulty, kMaxDifficulty);
  seed.difficulty_w4 = difficulty.slope;
  seed.difficulty_w5 = -difficulty.slope * double(g - 1) * growth;
  return {stability.value, difficulty.value};
}

// R = (1 + F t / S)^(-w20), and 1 when t <= 0 or S <= 0.
[[gnu::always_inline]] inline double HistoryLoss::recall_at(double t, double s, double& ln_recall,
                                                            AnswerSlopes& a) const {
  const double decay = w_[20];
  // Written with ! so that NaN also ends here. The slopes stay 0 and ln_recall keeps the caller's
  // 0, which is ln 1.
  if (!(t > 0.0) || !(s > 0.0)) return 1.0;
  const double ratio = factor_.value * t / s;
  const double base = 1.0 + ratio;
  const double ln_base = std::log(base);
  ln_recall = -decay * ln_base;
  const double recall = std::exp(ln_recall);
  const double slope_base = -decay * recall / base;
  a.recall_stability = slope_base * -ratio / s;
  a.recall_factor = slope_base * t / s;
  // Only the exponent's share of the w20 slope, with F held fixed. The share through F goes by
  // recall_factor and factor_.adjoint to sum().
  a.recall_decay = -recall * ln_base;
  return recall;
}

[[gnu::always_inline]] inline void HistoryLoss::add_log_loss(double label, double recall, double ln_recall,
                                                             AnswerSlopes& a) {
  // Unbounded, a recall of 1 with label 0 would take ln 0. With R = 0.9 inside the bounds, label 1
  // adds 0.105 with slope -1.11 and label 0 adds 2.303 with slope 10.
  const Clamped p = clamped(recall, kProbabilityFloor, kProbabilityCeiling);
  if (label > 0.5) {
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
[[gnu::always_inline]] inline double HistoryLoss::next_difficulty(double d, Rating rating, AnswerSlopes& a) const {
  const Weights& w = w_;
  const double offset = double(grade(rating) - 3);
  // The step shrinks as D nears 10. With w6 = 1 and D = 5, G = 1 gives 5 + 2 * 5 / 9 = 6.11, and G
  // = 3 leaves D as it is.
  const double moved = d - w[6] * offset * (10.0 - d) / 9.0;
  const Clamped next = clamped(w[7] * easy_.value + (1.0 - w[7]) * moved, kMinDifficulty, kMaxDifficulty);
  a.difficulty_difficulty = next.slope * (1.0 - w[7]) * (1.0 + w[6] * offset / 9.0);
  a.difficulty_w6 = next.slope * (1.0 - w[7]) * -offset * (10.0 - d) / 9.0;
  a.difficulty_w7 = next.slope * (easy_.value - moved);
  a.difficulty_easy = next.slope * w[7];
  return next.value;
}

// min(S / e^(w17 w18), w11 D'^(-w12) ((S+1)^w13 - 1) e^((1-R) w14))
[[gnu::always_inline]] inline double HistoryLoss::stability_after_lapse(double s, double dn, double recall,
                                                                        AnswerSlopes& a) const {
  const Weights& w = w_;
  const double ln_d = std::log(dn);
  const double ln_s1 = std::log(s + 1.0);
  const double power_d = std::exp(-w[12] * ln_d);
  const double power_s = std::exp(w[13] * ln_s1);
  const double surprise = std::exp((1.0 - recall) * w[14]);
  const double forgotten = w[11] * power_d * (power_s - 1.0) * surprise;
  const double cap = s / cap_divisor_.value;
  // The cap also replaces a NaN. When it applies, S' depends only on S and the divisor, so the
  // slopes for D', R and w11 to w14 stay 0. With S = 10 and a divisor of 2, a formula value of 7
  // is cut to 5.
  if (std::isnan(forgotten) || cap < forgotten) {
    const Clamped out = clamped(cap, kMinStability, kMaxStability);
    a.stability_stability = out.slope / cap_divisor_.value;
    a.stability_cap_divisor = -out.slope * cap / cap_divisor_.value;
    return out.value;
  }
  const Clamped out = clamped(forgotten, kMinStability, kMaxStability);
  const double k = out.slope;
  a.stability_difficulty = k * w[11] * (power_s - 1.0) * surprise * -w[12] * power_d / dn;
  a.stability_stability = k * w[11] * power_d * surprise * w[13] * power_s / (s + 1.0);
  a.stability_recall = k * forgotten * -w[14];
  // These four entries fill stability_weight; a fifth would be written past its end.
  a.add_weight(11, k * power_d * (power_s - 1.0) * surprise);
  a.add_weight(12, k * forgotten * -ln_d);
  a.add_weight(13, k * w[11] * power_d * surprise * power_s * ln_s1);
  a.add_weight(14, k * forgotten * (1.0 - recall));
  return out.value;
}

// S max(1, e^(w17 (G-3 + w18)) S^(-w19))
[[gnu::always_inline]] inline double HistoryLoss::stability_same_day(double s, Rating rating, AnswerSlopes& a) const {
  const Weights& w = w_;
  const double offset = double(grade(rating) - 3);
  const double ln_s = std::log(s);
  const double factor = std::exp(w[17] * (offset + w[18])) * std::exp(-w[19] * ln_s);
  // A same-day answer other than Again does not lower stability, apart from the bounds. Here S' is
  // S itself, so w17 to w19 get no slope from this answer.
  if (factor < 1.0) {
    const Clamped out = clamped(s, kMinStability, kMaxStability);
    a.stability_stability = out.slope;
    return out.value;
  }
  const Clamped out = clamped(s * factor, kMinStability, kMaxStability);
  // The slope of S' by ln(factor). Each weight sits in that exponent, so its slope is k times the
  // exponent's own derivative.
  const double k = out.slope * s * factor;
  a.stability_stability = out.slope * factor * (1.0 - w[19]);
  a.add_weight(17, k * (offset + w[18]));
  a.add_weight(18, k * w[17]);
  a.add_weight(19, k * -ln_s);
  return out.value;
}

// S (1 + e^(w8) (11 - D') S^(-w9) (e^((1-R) w10) - 1) [w15 hard, w16 easy])
[[gnu::always_inline]] inline double HistoryLoss::stability_after_success(double s, double dn, double recall,
                                                                          Rating rating, AnswerSlopes& a) const {
  const Weights& w = w_;
  const double ln_s = std::log(s);
  const double power_s = std::exp(-w[9] * ln_s);
  const double surprise = std::exp((1.0 - recall) * w[10]);
  const double rating_factor = rating == Rating::Hard ? w[15] : rating == Rating::Easy ? w[16] : 1.0;
  const double scale = gain_scale_.value;
  // At D' = 10 the room is still 1, so a hard card can gain. At R = 1 surprise is 1 and the gain
  // is 0, which leaves S unchanged.
  const double room = 11.0 - dn;
  const double core = room * power_s * (surprise - 1.0);
  const double gain = scale * core * rating_factor;
  const Clamped out = clamped(s * (1.0 + gain), kMinStability, kMaxStability);
  const double k = out.slope * s;  // dS'/dgain
  // S acts twice: as the outer factor, giving 1 + gain, and inside the gain through S^(-w9),
  // giving -w9 * gain.
  a.stability_stability = out.slope * (1.0 + gain - w[9] * gain);
  a.stability_difficulty = k * -scale * power_s * (surprise - 1.0) * rating_factor;
  a.stability_recall = k * scale * room * power_s * rating_factor * surprise * -w[10];
  a.stability_gain_scale = k * core * rating_factor;
  a.add_weight(9, k * gain * -ln_s);
  a.add_weight(10, k * scale * room * power_s * rating_factor * surprise * (1.0 - recall));
  if (rating == Rating::Hard) a.add_weight(15, k * scale * core);
  if (rating == Rating::Easy) a.add_weight(16, k * scale * core);
  return out.value;
}

// The backward sweep: the derivative of the card's loss with respect to
// the state after each answer, from the last answer to the first.
void HistoryLoss::sweep_back(const Seed& seed) {
  Weights& g = sum_.gradient;
  double ds = 0.0;  // d(loss)/dS of the state after the answer
  double dd = 0.0;  // d(loss)/dD
  for (size_t i = slopes_.size(); i-- > 0;) {
    const AnswerSlopes& a = slopes_[i];
    // D' reaches the loss through later answers (dd) and through S'; R reaches it through this
    // answer's own loss and through S'. Both need ds as it stands after the answer, so they come
    // before the updates at the end of the loop body.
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
    // From here ds and dd belong to the state before the answer, which is the state after the
    // previous one. Swapping in the new ds any earlier would corrupt the sums above.
    ds = ds * a.stability_stability + d_recall * a.recall_stability;
    dd = d_next_d * a.difficulty_difficulty;
  }
  if (!seed.from_weights) return;  // a stored state is a constant
  // ds and dd now refer to the seed state, so its own slopes carry them to the weights. With no
  // answers after the seed both are 0 and nothing is added.
  g[seed.stability_weight] += ds * seed.stability_slope;
  g[4] += dd * seed.difficulty_w4;
  g[5] += dd * seed.difficulty_w5;
}

}  // namespace travik::srs
