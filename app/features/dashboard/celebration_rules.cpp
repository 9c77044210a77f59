/*
 * Picks a celebration from the current numbers and the stored memory, and returns the memory to
 * store next. The three rules run in a fixed order over one shared decision, each told whether
 * something earlier already shows. They can change the memory without celebrating: a review today
 * clears the remembered gap, and the first loaded stats seed the level.
 */
#include "celebration_rules.h"

#include "core/gamification/streak_milestones.h"

namespace travik::features::dashboard {
namespace {

constexpr int64_t kComebackGapDays = 3;
constexpr int64_t kGemsPerLevel = 100;

bool try_welcome_back(const CelebrationInputs& in, CelebrationDecision& out) {
  const int64_t gap = in.days_since_review;
  if (in.comeback_acknowledged || in.milestone_showing || gap < kComebackGapDays) {
    // A gap of 0 ends the absence, so the next one starts afresh; gaps of 1 or 2 leave the memory
    // alone.
    if (gap == 0) out.memory.last_comeback_gap = 0;
    return false;
  }
  // With 3 remembered, a gap of 3 stays silent, while a gap of 5 shows again.
  if (out.memory.last_comeback_gap >= gap) return false;
  out.kind = CelebrationKind::welcome_back;
  out.comeback_days = gap;
  out.memory.last_comeback_gap = gap;
  return true;
}

bool try_perfect_day(const CelebrationInputs& in, bool comeback_showing, CelebrationDecision& out) {
  if (!in.stats_loaded || in.perfect_day_acknowledged || in.milestone_showing || comeback_showing) return false;
  // Nothing due is not enough: without a review today there is no perfect day.
  if (in.stats.studied_today < 1 || in.stats.total_due != 0) return false;
  if (out.memory.last_perfect_day == in.today) return false;
  out.kind = CelebrationKind::perfect_day;
  out.perfect_day_cards = in.stats.studied_today;
  out.memory.last_perfect_day = in.today;
  return true;
}

void try_level_up(const CelebrationInputs& in, bool other_showing, CelebrationDecision& out) {
  if (!in.stats_loaded) return;
  const int64_t level = in.stats.gems / kGemsPerLevel;
  if (!out.memory.last_level) {
    out.memory.last_level = level;
    return;
  }
  const int64_t stored = *out.memory.last_level;
  // Returning without storing the level keeps a blocked level-up for a later check, and fewer gems
  // never lower the stored level.
  if (stored >= level || other_showing) return;
  out.kind = CelebrationKind::level_up;
  out.new_level = level;
  // Several levels can be passed at once: stored 2 and 530 gems give level 5 and a bonus of 300.
  out.bonus_gems = (level - stored) * kGemsPerLevel;
  out.memory.last_level = level;
}

}  // namespace

CelebrationDecision decide_celebration(const CelebrationInputs& in, CelebrationMemory memory) {
  CelebrationDecision out;
  out.memory = std::move(memory);
  // The rule stands before the || so that it runs, and updates the memory, even while a welcome
  // back is already on screen.
  const bool comeback = try_welcome_back(in, out) || in.comeback_showing;
  const bool perfect = try_perfect_day(in, comeback, out) || in.perfect_day_showing;
  try_level_up(in, in.milestone_showing || comeback || perfect, out);
  return out;
}

int64_t milestone_bonus_gems(int64_t milestone_days) {
  // The range is checked before the cast, which would otherwise change values beyond 32 bits.
  if (milestone_days < 1 || milestone_days > INT32_MAX) return 0;
  const auto milestone = gamification::find_streak_milestone(static_cast<int32_t>(milestone_days));
  return milestone ? milestone->bonus_gems : 0;
}

}  // namespace travik::features::dashboard
