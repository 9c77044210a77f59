// The dashboard's celebrations between the rules and the screen: the streak
// update's celebration waiting for the screen to show it, and which of
// welcome back, perfect day and level-up to show as the screen comes up,
// remembered per user in the settings (so each shows once) and, while this
// tracker lives, in memory (so a screen shown again does not repeat one).
#pragma once

#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <string>

#include "dashboard_records.h"

namespace travik::features::dashboard {

class CelebrationTracker {
 public:
  // { freezeUsed, milestone, streak, bonusGems } after a streak update;
  // empty once consumed.
  const QVariantMap& streak_celebration() const { return streak_celebration_; }
  // `streak`: the length after the update that saw the milestone or freeze.
  void publish_streak(bool freeze_used, int64_t milestone, int64_t streak);
  // False when none was waiting.
  bool consume_streak();

  // What the screen's check shows, as checkCelebrations gives it: { kind:
  // "none", "welcomeBack", "perfectDay" or "levelUp", days, cards, level,
  // bonusGems }. Reads and writes `user`'s memory in `settings_file` (INI);
  // `today` is a day key; `stats_loaded` false decides nothing from the
  // numbers.
  QVariantMap check(const QString& settings_file, const std::string& user, const std::string& today,
                    const DashboardStats& stats, bool stats_loaded, int days_since_review, bool milestone_showing);

 private:
  QVariantMap streak_celebration_;
  bool comeback_acknowledged_ = false;
  bool perfect_day_acknowledged_ = false;
};

}  // namespace travik::features::dashboard
