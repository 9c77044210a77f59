// Which celebration the dashboard shows when it comes on screen: a welcome
// back after days away, a perfect day (everything due done), or a level-up
// (a level per 100 gems). At most one shows per appearance, in that order of
// priority; a streak milestone on screen blocks all three. What was shown is
// remembered per user (`CelebrationMemory`), so each shows once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dashboard_records.h"

namespace travik::features::dashboard {

// Stored per user between launches.
struct CelebrationMemory {
  int64_t last_comeback_gap = 0;                // 0 = none pending
  std::optional<std::string> last_perfect_day;  // day key of the last one
  std::optional<int64_t> last_level;            // absent before the first seeding

  bool operator==(const CelebrationMemory&) const = default;
};

struct CelebrationInputs {
  int64_t days_since_review = 0;
  DashboardStats stats;
  // The stats come from a successful load. Before that they are the initial
  // zeros: no perfect day is found and the level is not seeded, so gems
  // earned long ago are never celebrated as a new level.
  bool stats_loaded = false;
  std::string today;  // day key
  bool milestone_showing = false;
  bool comeback_showing = false;
  bool perfect_day_showing = false;
  // Already celebrated while this screen exists.
  bool comeback_acknowledged = false;
  bool perfect_day_acknowledged = false;
};

enum class CelebrationKind { none, welcome_back, perfect_day, level_up };

struct CelebrationDecision {
  CelebrationKind kind = CelebrationKind::none;
  int64_t comeback_days = 0;
  int64_t perfect_day_cards = 0;
  int64_t new_level = 0;
  int64_t bonus_gems = 0;    // (new level - last acknowledged level) x 100, shown only
  CelebrationMemory memory;  // what to store afterwards
};

CelebrationDecision decide_celebration(const CelebrationInputs& in, CelebrationMemory memory);

// The bonus a streak milestone shows: 7 -> 25, 30 -> 100, 100 -> 250,
// 200 -> 400, 365 -> 1000, 500 -> 1500, 1000 -> 3000, else 0.
int64_t milestone_bonus_gems(int64_t milestone_days);

}  // namespace travik::features::dashboard
