#include "reminder_service.h"

#include <QSettings>

namespace travik::system {
namespace {

constexpr const char* kWelcomeFired = "travik.notif.firstLoginWelcome.fired";
constexpr int kTickMs = 30 * 1000;

}  // namespace

ReminderService::ReminderService(Parts parts, DesktopNotifier& notifier, QObject* parent)
    : QObject(parent), parts_(std::move(parts)), notifier_(notifier) {
  connect(&notifier_, &DesktopNotifier::tapped, this, &ReminderService::tapped);
  ticker_.setInterval(kTickMs);
  connect(&ticker_, &QTimer::timeout, this, &ReminderService::tick);
}

void ReminderService::reschedule_all() {
  const QSettings settings(parts_.settings_file, QSettings::IniFormat);
  scheduled_ = repeating_reminders(read_notification_settings(settings));
  last_look_ = parts_.now();
  if (scheduled_.empty()) ticker_.stop();
  else if (!ticker_.isActive()) ticker_.start();
}

void ReminderService::tick() {
  const QDateTime now = parts_.now();
  const QDateTime since = last_look_;
  last_look_ = now;
  // A clock set back starts afresh from the new time.
  if (!since.isValid() || now <= since) return;
  for (const auto& reminder : scheduled_) {
    // The hour in the local time of now: a time-zone change moves it.
    const QDateTime due(now.toLocalTime().date(), QTime(reminder.hour, 0));
    if (due > since && due <= now) show(reminder.id, parts_.line ? parts_.line(reminder.kind) : QString(), parts_.sound_file);
  }
}

void ReminderService::fire_milestone_if_enabled(int64_t days) {
  const QSettings settings(parts_.settings_file, QSettings::IniFormat);
  const auto id = milestone_notification_id(days, read_notification_settings(settings));
  if (!id) return;
  const QString body = parts_.milestone_line ? parts_.milestone_line(days) : QString();
  notifier_.show({kNotificationTitle, body, parts_.sound_file}, [this](const QString& error) {
    if (parts_.log_error) parts_.log_error("Milestone notification failed: " + error, "fireMilestoneIfEnabled(days:)");
  });
}

void ReminderService::fire_first_login_welcome_if_needed(std::function<void(bool)> done) {
  if (welcome_in_flight_ || QSettings(parts_.settings_file, QSettings::IniFormat).value(kWelcomeFired).toBool()) {
    if (done) done(false);
    return;
  }
  welcome_in_flight_ = true;
  notifier_.show(
      {kNotificationTitle, kWelcomeBody, parts_.welcome_sound_file},
      [this, done](const QString& error) {
        welcome_in_flight_ = false;
        if (parts_.log_error) {
          parts_.log_error("First-login welcome notification failed: " + error, "fireFirstLoginWelcomeIfNeeded()");
        }
        if (done) done(false);
      },
      [this, done](uint) {
        welcome_in_flight_ = false;
        QSettings settings(parts_.settings_file, QSettings::IniFormat);
        settings.setValue(kWelcomeFired, true);
        if (done) done(true);
      });
}

void ReminderService::show(const QString& id, const QString& body, const QString& sound) {
  notifier_.show({kNotificationTitle, body, sound}, [this, id](const QString& error) {
    if (parts_.log_error) parts_.log_error("Schedule " + id + " failed: " + error, "scheduleRequest(id:body:trigger:)");
  });
}

}  // namespace travik::system
