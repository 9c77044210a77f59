// The reminder settings and the rules that turn them into notifications:
// which repeating kinds are due at which hour once quiet hours apply, which
// streak lengths are milestones, and the ids and texts every notification
// carries.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QSettings;

namespace travik::system {

inline constexpr const char* kNotificationTitle = "Travik";
inline constexpr const char* kNotificationCategory = "travik.category.default";
inline constexpr const char* kDailyReminderId = "travik.notif.dailyReminder";
inline constexpr const char* kStreakAtRiskId = "travik.notif.streakAtRisk";
inline constexpr const char* kPileUpId = "travik.notif.pileUp";
// Set once the first run's reminder step was answered either way.
inline constexpr const char* kReminderPrimingSeenKey = "travik.onboarding.reminder_priming_seen";
inline constexpr const char* kWelcomeId = "travik.notif.firstLoginWelcome";
inline constexpr const char* kWelcomeBody = "Welcome to Travik! Your first review session is ready whenever you are.";

struct NotificationSettings {
  bool daily_reminder_enabled = false;
  int daily_reminder_hour = 19;
  bool streak_at_risk_enabled = false;
  bool pile_up_enabled = false;
  bool milestones_enabled = true;
  bool quiet_hours_enabled = false;
  int quiet_hours_start = 22;
  int quiet_hours_end = 7;

  bool operator==(const NotificationSettings&) const = default;
};

// The eight values from the application's settings; a missing value or one
// of the wrong type reads as its default. Nothing is written back.
NotificationSettings read_notification_settings(const QSettings& settings);
// A reminder hour in the locale's short time form without seconds
// ("7:00 PM", "19:00"), clamped to 0-23; and the labels of hours 0 to 23.
QString reminder_hour_label(int hour);
QStringList reminder_hour_labels();
void write_notification_settings(QSettings& settings, const NotificationSettings& values);

enum class ReminderKind { daily_reminder, streak_at_risk, pile_up };

struct RepeatingReminder {
  ReminderKind kind;
  QString id;
  int hour;  // local wall-clock hour, minute 0

  bool operator==(const RepeatingReminder&) const = default;
};

// An hour inside the quiet period moves to its end.
int quiet_hours_adjusted(int hour, const NotificationSettings& settings);

// The repeating reminders that are switched on, in the order daily reminder,
// streak at risk, pile-up, each at its hour after quiet hours. The streak
// warning is the exception: a quiet period holding its 21:00 would move it
// to the next morning, after the streak is lost, so it comes in the hour
// before the period starts.
std::vector<RepeatingReminder> repeating_reminders(const NotificationSettings& settings);

// Whether the reminder `id` has something to say when it comes due. The
// pile-up notice speaks of cards waiting, so it stays silent unless
// `due_count` (the cards due, as last counted; none when unknown) is at
// least one; the other kinds always speak.
bool reminder_has_reason(const QString& id, std::optional<int64_t> due_count);

// "travik.notif.milestone.<days>" for 7, 30, 100, 200, 365, 500 and 1000
// days when milestones are on; none otherwise.
std::optional<QString> milestone_notification_id(int64_t days, const NotificationSettings& settings);

}  // namespace travik::system
