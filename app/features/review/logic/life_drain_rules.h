#pragma once

#include <cstdint>

#include "review/logic/rating.h"

namespace travik::review {

// Health lost on one 0.1 s tick with `cards_survived` cards survived so far:
// 0.1 × (1 + 0.5 × (cards_survived / 10)), whole-number division.
double drain_per_tick(int cards_survived);

// The same drain per second (ten ticks), as the health bar shows it.
double drain_per_second(int cards_survived);

// Health a "good" or "easy" answer restores, given the combo after it:
// 5 + min(combo, 5).
double heal_for_combo(int combo);

// The low-health heartbeat plays strictly below 20 health and above 0.
bool needs_heartbeat(double hp);

// Opacity of the damage vignette: 0.55 × (1 − hp / max_hp), 0 when max_hp ≤ 0.
double vignette_opacity(double hp, double max_hp);

// The result of one finished run.
struct LifeDrainResult {
  int cards_survived = 0;
  double accuracy_pct = 0;  // correct / answers × 100, 0 without answers
  std::int64_t score = 0;   // survived·100 + max_combo·25 + ⌊accuracy⌋
  int gems = 0;             // 1 below 2 survived cards, else survived / 2
  int max_combo = 0;
};

// What a rating did to the run, for the effects the screen plays.
struct LifeDrainRatingEffect {
  bool combo_step = false;      // "good"/"easy": the combo grew
  bool miss = false;            // "again": health was lost
  bool tenth_survivor = false;  // cards survived reached a multiple of 10
  bool game_over = false;       // health hit 0: the card stays, the run ends
};

// The rules of one life-drain run: health, combo, counters. Time, sound and
// haptics belong to the caller; this holds only the numbers.
class LifeDrainRun {
 public:
  static constexpr double kMaxHp = 100;

  // One 0.1 s tick. Returns true when the run is over (health reached 0).
  bool tick();

  // Applies a stored rating. Nothing happens once the run is over.
  LifeDrainRatingEffect apply(Rating rating);

  // Ends the run (health gone or no card left) and scores it.
  LifeDrainResult finish();

  // A fresh run: full health, counters at 0.
  void restart() { *this = LifeDrainRun{}; }

  double hp() const { return hp_; }
  int combo() const { return combo_; }
  int max_combo() const { return max_combo_; }
  int cards_survived() const { return cards_survived_; }
  int answer_count() const { return answer_count_; }
  bool is_over() const { return over_; }

 private:
  double hp_ = kMaxHp;
  int combo_ = 0;
  int max_combo_ = 0;
  int cards_survived_ = 0;
  int correct_answers_ = 0;
  int answer_count_ = 0;
  bool over_ = false;
};

// Scores a run from its counters (see `LifeDrainResult`).
LifeDrainResult score_life_drain_run(int cards_survived, int correct_answers, int answer_count, int max_combo);

// "Try again" after game over: a new run on the current card only when one is
// left; otherwise the due cards must be loaded again first (an empty run
// would drain and pay gems without a single review).
enum class LifeDrainRestart { OnCurrentCard, ReloadDueCards };
LifeDrainRestart life_drain_restart(int current_index, int card_count);

}  // namespace travik::review
