/*
 * Edits a local copy of the notification settings and hands it back whole to the service. Switches
 * and hours change the copy and then go through save_and_reschedule(). Switching a kind on takes a
 * detour: the service is asked for permission, and the copy changes only when the answer arrives.
 */
#include "app/features/settings/notification_settings_view_model.h"

namespace travik::features::settings {

void NotificationSettingsViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  // Read once: the panel does not follow the service afterwards.
  if (service()) values_ = service()->settings();
  // Emitted even without a service, when the values stay as they were, so bindings read them
  // again.
  emit changed();
}

QString NotificationSettingsViewModel::hour_label(int hour) { return system::reminder_hour_label(hour); }

QStringList NotificationSettingsViewModel::hour_labels() const { return system::reminder_hour_labels(); }

// Changes only the copy; the caller must emit and save.
void NotificationSettingsViewModel::set_kind(Kind kind, bool on) {
  switch (kind) {
    case Kind::DailyReminder: values_.daily_reminder_enabled = on; break;
    case Kind::StreakAtRisk: values_.streak_at_risk_enabled = on; break;
    case Kind::PileUp: values_.pile_up_enabled = on; break;
    case Kind::Milestones: values_.milestones_enabled = on; break;
  }
}

void NotificationSettingsViewModel::setKindEnabled(Kind kind, bool on) {
  if (!on) {
    set_kind(kind, false);
    save_and_reschedule();
    return;
  }
  // The answer may come after the panel is gone, so the callback holds a QPointer and does nothing
  // once it is null.
  auto answer = [self = QPointer<NotificationSettingsViewModel>(this), kind](bool allowed) {
    if (!self) return;
    if (!allowed) {
      self->set_kind(kind, false);
      self->permission_denied_hint_ = true;
      // A refusal saves nothing; the signal lets a switch the user has already moved return to
      // off.
      emit self->changed();
      return;
    }
    // A first grant has just turned the four kinds on in the service:
    // start from its values so saving keeps them on.
    if (auto* service = self->service()) self->values_ = service->settings();
    // Must follow the copy from the service, which would otherwise overwrite this choice.
    self->set_kind(kind, true);
    self->save_and_reschedule();
  };
  if (auto* reminders = service())
    reminders->request_authorization_if_needed(answer);
  else
    answer(false);
}

void NotificationSettingsViewModel::setQuietHoursEnabled(bool on) {
  if (values_.quiet_hours_enabled == on) return;
  values_.quiet_hours_enabled = on;
  save_and_reschedule();
}

// The member pointer lets three hour settings share one check. Hours run from 0 to 23; 24, -1 or
// the present value is dropped without a signal or a save. Start and end are not compared, so
// quiet hours from 22 to 7 are accepted.
void NotificationSettingsViewModel::set_hour(int system::NotificationSettings::*field, int hour) {
  if (hour < 0 || hour > 23 || values_.*field == hour) return;
  values_.*field = hour;
  save_and_reschedule();
}

void NotificationSettingsViewModel::setDailyReminderHour(int hour) {
  set_hour(&system::NotificationSettings::daily_reminder_hour, hour);
}
void NotificationSettingsViewModel::setQuietHoursStartHour(int hour) {
  set_hour(&system::NotificationSettings::quiet_hours_start, hour);
}
void NotificationSettingsViewModel::setQuietHoursEndHour(int hour) {
  set_hour(&system::NotificationSettings::quiet_hours_end, hour);
}

// The signal comes first so the panel updates even without a service. Saving precedes rescheduling
// because reschedule_all() is given no values of its own.
void NotificationSettingsViewModel::save_and_reschedule() {
  emit changed();
  auto* reminders = service();
  if (!reminders) return;
  reminders->save_settings(values_);
  reminders->reschedule_all();
}

}  // namespace travik::features::settings
