// The settings' "Notifications" panel: the eight reminder settings of the
// notification service, read once when the panel is made and written back
// whole after every accepted change, each followed by a reschedule.
// Switching one of the four kinds on first asks the service whether
// notifications may be shown; a refusal leaves it off and shows the hint.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "app/system/notification_rules.h"

namespace travik::features::settings {

class NotificationSettingsViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool dailyReminderEnabled READ daily_reminder_enabled NOTIFY changed)
  Q_PROPERTY(int dailyReminderHour READ daily_reminder_hour NOTIFY changed)
  Q_PROPERTY(bool streakAtRiskEnabled READ streak_at_risk_enabled NOTIFY changed)
  Q_PROPERTY(bool pileUpEnabled READ pile_up_enabled NOTIFY changed)
  Q_PROPERTY(bool milestonesEnabled READ milestones_enabled NOTIFY changed)
  Q_PROPERTY(bool quietHoursEnabled READ quiet_hours_enabled NOTIFY changed)
  Q_PROPERTY(int quietHoursStartHour READ quiet_hours_start NOTIFY changed)
  Q_PROPERTY(int quietHoursEndHour READ quiet_hours_end NOTIFY changed)
  Q_PROPERTY(bool permissionDeniedHint READ permission_denied_hint NOTIFY changed)
  // hourLabel(0) ... hourLabel(23).
  Q_PROPERTY(QStringList hourLabels READ hour_labels CONSTANT)

 public:
  enum class Kind { DailyReminder, StreakAtRisk, PileUp, Milestones };
  Q_ENUM(Kind)

  explicit NotificationSettingsViewModel(QObject* parent = nullptr) : AsyncViewModel(parent) {}

  bool daily_reminder_enabled() const { return values_.daily_reminder_enabled; }
  int daily_reminder_hour() const { return values_.daily_reminder_hour; }
  bool streak_at_risk_enabled() const { return values_.streak_at_risk_enabled; }
  bool pile_up_enabled() const { return values_.pile_up_enabled; }
  bool milestones_enabled() const { return values_.milestones_enabled; }
  bool quiet_hours_enabled() const { return values_.quiet_hours_enabled; }
  int quiet_hours_start() const { return values_.quiet_hours_start; }
  int quiet_hours_end() const { return values_.quiet_hours_end; }
  bool permission_denied_hint() const { return permission_denied_hint_; }
  QStringList hour_labels() const;

  // The hour in the user's locale's short time form ("7:00 PM", "19:00").
  static QString hour_label(int hour);

  // A gated switch: off at once; on only once notifications are allowed.
  Q_INVOKABLE void setKindEnabled(Kind kind, bool on);
  Q_INVOKABLE void setQuietHoursEnabled(bool on);
  Q_INVOKABLE void setDailyReminderHour(int hour);
  Q_INVOKABLE void setQuietHoursStartHour(int hour);
  Q_INVOKABLE void setQuietHoursEndHour(int hour);

 signals:
  void changed();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  system::ReminderService* service() const { return services() ? services()->reminders() : nullptr; }
  void set_kind(Kind kind, bool on);
  void save_and_reschedule();
  void set_hour(int system::NotificationSettings::*field, int hour);

  system::NotificationSettings values_;
  bool permission_denied_hint_ = false;
};

}  // namespace travik::features::settings
