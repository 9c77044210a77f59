/*
 * Holds a streak celebration until it is consumed, and connects the celebration rules to the
 * settings file and the screen. A check loads the user's memory, lets the rules decide, stores the
 * memory they return and describes the decision as a map. The acknowledged flags live only in this
 * object and add to the stored memory for as long as it exists.
 */
#include "celebration_tracker.h"

#include <QSettings>

#include "celebration_rules.h"

namespace travik::features::dashboard {

// Replaces a celebration still waiting. A milestone of 0, as with a freeze alone, gives a bonus of
// 0.
void CelebrationTracker::publish_streak(bool freeze_used, int64_t milestone, int64_t streak) {
  streak_celebration_ = {{"freezeUsed", freeze_used},
                         {"milestone", qint64(milestone)},
                         {"streak", qint64(streak)},
                         {"bonusGems", qint64(milestone_bonus_gems(milestone))}};
}

// A published map is never empty, so clearing it is enough to mark it consumed: a second call
// returns false.
bool CelebrationTracker::consume_streak() {
  if (streak_celebration_.isEmpty()) return false;
  streak_celebration_.clear();
  return true;
}

QVariantMap CelebrationTracker::check(const QString& settings_file, const std::string& user_id,
                                      const std::string& today, const DashboardStats& stats, bool stats_loaded,
                                      int days_since_review, bool milestone_showing) {
  const QString user = QString::fromStdString(user_id);
  const QString comeback_key = "mascot.lastComebackForGap." + user;
  const QString perfect_key = "mascot.lastPerfectDay." + user;
  const QString level_key = "mascot.lastLevelAcknowledged." + user;
  QSettings settings(settings_file, QSettings::IniFormat);
  CelebrationMemory memory;
  memory.last_comeback_gap = settings.value(comeback_key, 0).toLongLong();
  if (settings.contains(perfect_key)) memory.last_perfect_day = settings.value(perfect_key).toString().toStdString();
  // The level stays absent rather than defaulting to 0, which would turn 730 gems from before the
  // first check into a level-up to 7.
  if (settings.contains(level_key)) memory.last_level = settings.value(level_key).toLongLong();

  CelebrationInputs in;
  in.days_since_review = days_since_review;
  in.stats = stats;
  in.stats_loaded = stats_loaded;
  in.today = today;
  in.milestone_showing = milestone_showing;
  in.comeback_acknowledged = comeback_acknowledged_;
  in.perfect_day_acknowledged = perfect_day_acknowledged_;
  const auto decision = decide_celebration(in, memory);

  // Stored whatever the decision, because the rules also change the memory without celebrating.
  // The two optional values are written only once set, so contains() keeps telling a first check
  // from later ones.
  settings.setValue(comeback_key, qint64(decision.memory.last_comeback_gap));
  if (decision.memory.last_perfect_day)
    settings.setValue(perfect_key, QString::fromStdString(*decision.memory.last_perfect_day));
  if (decision.memory.last_level) settings.setValue(level_key, qint64(*decision.memory.last_level));

  QString kind = "none";
  switch (decision.kind) {
    case CelebrationKind::welcome_back:
      kind = "welcomeBack";
      // Blocks another welcome back from this tracker even if the gap grows past the stored one.
      comeback_acknowledged_ = true;
      break;
    case CelebrationKind::perfect_day:
      kind = "perfectDay";
      perfect_day_acknowledged_ = true;
      break;
    // A level-up needs no flag, since the level just stored already stops a repeat.
    case CelebrationKind::level_up: kind = "levelUp"; break;
    case CelebrationKind::none: break;
  }
  return {{"kind", kind},
          {"days", qint64(decision.comeback_days)},
          {"cards", qint64(decision.perfect_day_cards)},
          {"level", qint64(decision.new_level)},
          {"bonusGems", qint64(decision.bonus_gems)}};
}

}  // namespace travik::features::dashboard
