/*
 * Holds the rules for when reminders are due, with no timers or display of its own. Settings are
 * read and written exactly as chosen, and hours are brought into 0 to 23 only where they are used.
 * Reminders that fall into quiet hours are moved, not dropped: the daily and pile-up ones to the
 * end of the period, the streak one to the hour before it starts. Milestones and the due count are
 * judged separately.
 */
#include "notification_rules.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTime>
#include <algorithm>
#include <limits>

#include "core/gamification/streak_milestones.h"

namespace travik::system {
namespace {

constexpr const char* kDailyEnabled = "travik.notif.dailyReminder.enabled";
constexpr const char* kDailyHour = "travik.notif.dailyReminder.hour";
constexpr const char* kAtRiskEnabled = "travik.notif.streakAtRisk.enabled";
constexpr const char* kPileUpEnabled = "travik.notif.pileUp.enabled";
constexpr const char* kMilestonesEnabled = "travik.notif.milestones.enabled";
constexpr const char* kQuietEnabled = "travik.notif.quietHours.enabled";
constexpr const char* kQuietStart = "travik.notif.quietHours.startHour";
constexpr const char* kQuietEnd = "travik.notif.quietHours.endHour";

constexpr int kStreakAtRiskHour = 21;
constexpr int kPileUpHour = 12;

// The INI file keeps every value as text: "true"/"false" and digits.
bool read_bool(const QSettings& settings, const char* key, bool fallback) {
  // A missing key and unrecognized text both give the fallback, so a damaged entry behaves like
  // one never set.
  const QVariant value = settings.value(key);
  if (!value.isValid()) return fallback;
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  const QString text = value.toString().trimmed().toLower();
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return fallback;
}

int read_int(const QSettings& settings, const char* key, int fallback) {
  bool ok = false;
  // A missing key gives empty text, which fails to parse and so gives the fallback. The range is
  // not checked here: 30 is returned as 30.
  const int value = settings.value(key).toString().trimmed().toInt(&ok);
  return ok ? value : fallback;
}

int clamp_hour(int hour) { return std::clamp(hour, 0, 23); }

bool in_quiet_period(int hour, const NotificationSettings& s) {
  if (!s.quiet_hours_enabled) return false;
  const int start = clamp_hour(s.quiet_hours_start);
  const int end = clamp_hour(s.quiet_hours_end);
  // Equal hours mean no quiet period, not a whole day of it.
  if (start == end) return false;
  // A period past midnight is the union of two parts: from 22 to 7, the hours 23 and 3 are quiet.
  // The end hour is outside the period, so 7 is not.
  if (start > end) return hour >= start || hour < end;
  return hour >= start && hour < end;
}

}  // namespace

NotificationSettings read_notification_settings(const QSettings& settings) {
  // The defaults of the struct serve as fallbacks. The values below are positional and must follow
  // the order of its fields.
  const NotificationSettings d;
  return {read_bool(settings, kDailyEnabled, d.daily_reminder_enabled),
          read_int(settings, kDailyHour, d.daily_reminder_hour),
          read_bool(settings, kAtRiskEnabled, d.streak_at_risk_enabled),
          read_bool(settings, kPileUpEnabled, d.pile_up_enabled),
          read_bool(settings, kMilestonesEnabled, d.milestones_enabled),
          read_bool(settings, kQuietEnabled, d.quiet_hours_enabled),
          read_int(settings, kQuietStart, d.quiet_hours_start),
          read_int(settings, kQuietEnd, d.quiet_hours_end)};
}

void write_notification_settings(QSettings& settings, const NotificationSettings& v) {
  settings.setValue(kDailyEnabled, v.daily_reminder_enabled);
  settings.setValue(kDailyHour, v.daily_reminder_hour);
  settings.setValue(kAtRiskEnabled, v.streak_at_risk_enabled);
  settings.setValue(kPileUpEnabled, v.pile_up_enabled);
  settings.setValue(kMilestonesEnabled, v.milestones_enabled);
  settings.setValue(kQuietEnabled, v.quiet_hours_enabled);
  settings.setValue(kQuietStart, v.quiet_hours_start);
  settings.setValue(kQuietEnd, v.quiet_hours_end);
}

int quiet_hours_adjusted(int hour, const NotificationSettings& s) {
  // The end hour is never quiet itself, so one move is enough: with quiet hours from 22 to 7, 23
  // becomes 7 and 12 stays 12.
  return in_quiet_period(hour, s) ? clamp_hour(s.quiet_hours_end) : hour;
}

std::vector<RepeatingReminder> repeating_reminders(const NotificationSettings& s) {
  std::vector<RepeatingReminder> reminders;
  if (s.daily_reminder_enabled) {
    reminders.push_back(
        {ReminderKind::daily_reminder, kDailyReminderId, quiet_hours_adjusted(clamp_hour(s.daily_reminder_hour), s)});
  }
  if (s.streak_at_risk_enabled) {
    const int hour =
        in_quiet_period(kStreakAtRiskHour, s) ? (clamp_hour(s.quiet_hours_start) + 23) % 24 : kStreakAtRiskHour;
    reminders.push_back({ReminderKind::streak_at_risk, kStreakAtRiskId, hour});
  }
  if (s.pile_up_enabled) {
    reminders.push_back({ReminderKind::pile_up, kPileUpId, quiet_hours_adjusted(kPileUpHour, s)});
  }
  return reminders;
}

std::optional<QString> milestone_notification_id(int64_t days, const NotificationSettings& s) {
  if (!s.milestones_enabled) return std::nullopt;
  // The streak lengths that pay a bonus are the ones announced.
  if (days <= 0 || days > std::numeric_limits<int32_t>::max()) return std::nullopt;
  // The range test above makes this cast exact; without it 4294967303 would wrap to 7 and could
  // pass as a short streak.
  if (!gamification::find_streak_milestone(int32_t(days))) return std::nullopt;
  return "travik.notif.milestone." + QString::number(days);
}

bool reminder_has_reason(const QString& id, std::optional<int64_t> due_count) {
  // Only the pile-up reminder depends on the count. An unknown count is treated as 0 and gives no
  // reason to show it, while 1 is enough.
  if (id != QLatin1String(kPileUpId)) return true;
  return due_count.value_or(0) >= 1;
}

// Some locales' short form carries seconds (the C locale's "HH:mm:ss"):
// an hour reads without them.
QString reminder_hour_label(int hour) {
  static const QRegularExpression seconds("[:.]ss?");
  QString format = QLocale().timeFormat(QLocale::ShortFormat);
  // The separator goes with the seconds and the rest stays: "HH:mm:ss" becomes "HH:mm", and
  // "h:mm:ss AP" becomes "h:mm AP".
  format.remove(seconds);
  return QLocale().toString(QTime(std::clamp(hour, 0, 23), 0), format);
}

QStringList reminder_hour_labels() {
  QStringList labels;
  // Labels are added in hour order, so the position of a label in the list is its hour.
  for (int hour = 0; hour < 24; ++hour) labels << reminder_hour_label(hour);
  return labels;
}

}  // namespace travik::system
