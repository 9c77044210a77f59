/*
 * Holds the arithmetic of a life-drain run, where survived cards speed up the drain and a growing
 * combo strengthens healing. The caller feeds in ticks and ratings, and calls finish() once either
 * reports that health is gone. Only finish() sets over_, after which tick() and apply() change
 * nothing until restart().
 */
#include "review/logic/life_drain_rules.h"

#include <algorithm>
#include <cmath>

namespace travik::review {

namespace {
constexpr double kBaseDrainPerTick = 0.1;
constexpr double kDamage = 10;
constexpr double kHeartbeatBelow = 20;
}  // namespace

// Integer division makes the drain rise in steps of ten cards: 9 survived lose 0.1 a tick, 10 lose
// 0.15 and 25 lose 0.2.
double drain_per_tick(int cards_survived) { return kBaseDrainPerTick * (1 + 0.5 * (std::max(cards_survived, 0) / 10)); }

// The leading 1 is kBaseDrainPerTick times ten ticks, so a change to that constant must be made
// here too.
double drain_per_second(int cards_survived) { return 1 + 0.5 * (std::max(cards_survived, 0) / 10); }

double heal_for_combo(int combo) { return 5 + std::min(combo, 5); }

bool needs_heartbeat(double hp) { return hp < kHeartbeatBelow && hp > 0; }

double vignette_opacity(double hp, double max_hp) {
  if (max_hp <= 0) return 0;
  return 0.55 * (1 - hp / max_hp);
}

bool LifeDrainRun::tick() {
  if (over_) return true;
  hp_ = std::max(hp_ - drain_per_tick(cards_survived_), 0.0);
  return hp_ <= 0;
}

LifeDrainRatingEffect LifeDrainRun::apply(Rating rating) {
  LifeDrainRatingEffect effect;
  if (over_) return effect;
  ++answer_count_;
  switch (rating) {
    case Rating::Good:
    case Rating::Easy:
      // The combo grows before healing, so the first correct answer restores 6 health and the
      // fifth in a row restores 10, the most possible.
      ++combo_;
      max_combo_ = std::max(max_combo_, combo_);
      hp_ = std::min(hp_ + heal_for_combo(combo_), kMaxHp);
      ++correct_answers_;
      ++cards_survived_;
      effect.combo_step = true;
      effect.tenth_survivor = cards_survived_ % 10 == 0;
      break;
    // Hard counts as correct and survived but neither heals nor touches the combo, so a streak
    // continues across it.
    case Rating::Hard:
      ++correct_answers_;
      ++cards_survived_;
      effect.tenth_survivor = cards_survived_ % 10 == 0;
      break;
    case Rating::Again:
      combo_ = 0;
      hp_ = std::max(hp_ - kDamage, 0.0);
      effect.miss = true;
      effect.game_over = hp_ <= 0;
      break;
  }
  return effect;
}

LifeDrainResult LifeDrainRun::finish() {
  over_ = true;
  const auto result = score_life_drain_run(cards_survived_, correct_answers_, answer_count_, max_combo_);
  combo_ = 0;
  return result;
}

// For 12 survived, 12 correct of 13 answers and a best combo of 5, accuracy is about 92.3, the
// score 1200 + 125 + 92 = 1417 and the gems 6.
LifeDrainResult score_life_drain_run(int cards_survived, int correct_answers, int answer_count, int max_combo) {
  LifeDrainResult result;
  result.cards_survived = cards_survived;
  result.max_combo = max_combo;
  result.accuracy_pct = answer_count >= 1 ? static_cast<double>(correct_answers) / answer_count * 100 : 0;
  result.score = std::int64_t{cards_survived} * 100 + std::int64_t{max_combo} * 25 +
                 static_cast<std::int64_t>(std::trunc(result.accuracy_pct));
  result.gems = cards_survived < 2 ? 1 : cards_survived / 2;
  return result;
}

LifeDrainRestart life_drain_restart(int current_index, int card_count) {
  return current_index >= 0 && current_index < card_count ? LifeDrainRestart::OnCurrentCard
                                                          : LifeDrainRestart::ReloadDueCards;
}

}  // namespace travik::review
