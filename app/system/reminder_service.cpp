/*
 * Turns the stored settings into shown notifications. A reschedule builds the list of repeating
 * reminders, picks their texts, writes those to the pending file and then hands the list to the
 * systemd timers or, without them, to a 30-second ticker. The ticker shows texts from memory,
 * while a fired timer comes in by id and has its text looked up in the pending file, either in the
 * running service or in a process of its own. Milestones and the welcome skip the schedule and go
 * straight to the notifier. Settings are opened afresh for each operation instead of being cached.
 */
#include "reminder_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QSettings>
#include <cstdio>

#include "widgets/shared/widget_snapshot.h"

namespace travik::system {
namespace {

constexpr const char* kWelcomeFired = "travik.notif.firstLoginWelcome.fired";
// Set when a notification server first answered: the desktop's "grant".
constexpr const char* kAuthorized = "travik.notif.authorized";
constexpr int kTickMs = 30 * 1000;

// Passed as the ids to remove at each reschedule, so a kind that was switched off loses its old
// entry in the pending file.
const QStringList kRepeatingIds = {kDailyReminderId, kStreakAtRiskId, kPileUpId};

}  // namespace

ReminderService::ReminderService(Parts parts, DesktopNotifier& notifier, QObject* parent)
    : QObject(parent), parts_(std::move(parts)), notifier_(notifier) {
  connect(&notifier_, &DesktopNotifier::tapped, this, &ReminderService::tapped);
  ticker_.setInterval(kTickMs);
  connect(&ticker_, &QTimer::timeout, this, &ReminderService::tick);
}

NotificationSettings ReminderService::settings() const {
  return read_notification_settings(QSettings(parts_.settings_file, QSettings::IniFormat));
}

// Only stores the values. The running schedule keeps its old hours until reschedule_all() is
// called.
void ReminderService::save_settings(const NotificationSettings& values) {
  QSettings settings(parts_.settings_file, QSettings::IniFormat);
  write_notification_settings(settings, values);
}

void ReminderService::register_once() {
  if (registered_) return;
  registered_ = true;
  reschedule_all();
}

void ReminderService::reschedule_all() {
  const QSettings settings(parts_.settings_file, QSettings::IniFormat);
  scheduled_ = repeating_reminders(read_notification_settings(settings));
  // Each text is picked now and kept until the next reschedule.
  texts_.clear();
  for (const auto& reminder : scheduled_) {
    texts_.push_back({reminder.id, parts_.line ? parts_.line(reminder.kind) : QString(), reminder.hour});
  }
  // A failed write is logged and scheduling goes on, since tick() takes its texts from texts_ and
  // not from the file.
  if (!parts_.pending_file.isEmpty() && !PendingReminders(parts_.pending_file).replace(kRepeatingIds, texts_)) {
    if (parts_.log_error) {
      parts_.log_error("Schedule failed: cannot write " + parts_.pending_file, "ReminderService::reschedule_all");
    }
  }
  // Counting from now keeps an hour that has already begun from firing at once: after a reschedule
  // at 19:10, today's 19:00 is not later than the last look and stays silent.
  last_look_ = parts_.clock.now_local();
  // Called for an empty list too, because that is how timers of switched-off kinds get removed.
  if (parts_.timers) parts_.timers->install(scheduled_);
  if (scheduled_.empty() || parts_.timers)
    ticker_.stop();
  else if (!ticker_.isActive())
    ticker_.start();
}

// Shows what fell due after the last look, up to and including now. With looks at 18:59:50 and
// 19:00:20, a 19:00 reminder shows at the second look and not at the third, as 19:00 is then
// before the last look. After a suspend from 18:00 to 21:30 it shows once on waking. Only today's
// date is tried, so a 19:00 slept through until the next morning is not shown late.
void ReminderService::tick() {
  const QDateTime now = parts_.clock.now_local();
  const QDateTime since = last_look_;
  last_look_ = now;
  // The timers show them; a clock set back starts afresh from the new time.
  if (parts_.timers || !since.isValid() || now <= since) return;
  for (const auto& reminder : scheduled_) {
    // The hour in the local time of now: a time-zone change moves it.
    const QDateTime due(now.date(), QTime(reminder.hour, 0));
    if (due > since && due <= now && has_reason(reminder.id)) {
      show(reminder.id, pending_body(reminder.id), parts_.sound_file);
    }
  }
}

QString ReminderService::pending_body(const QString& id) const {
  for (const auto& text : texts_) {
    if (text.id == id) return text.body;
  }
  return {};
}

void ReminderService::request_authorization_if_needed(std::function<void(bool)> done, FirstGrant grant,
                                                      std::optional<int> daily_hour) {
  // The server's answer may come after this service is destroyed. The guarded pointer is then null
  // and the caller hears false.
  QPointer<ReminderService> self = this;
  notifier_.check_server([self, done = std::move(done), grant, daily_hour](bool answered) {
    if (!self || !answered) {
      if (done) done(false);
      return;
    }
    QSettings settings(self->parts_.settings_file, QSettings::IniFormat);
    // The flag makes the grant a one-time event: later calls skip this block and leave the user's
    // own choices alone.
    if (!settings.value(kAuthorized).toBool()) {
      settings.setValue(kAuthorized, true);
      NotificationSettings values = read_notification_settings(settings);
      const bool every_kind = grant == FirstGrant::every_kind;
      values.daily_reminder_enabled = values.streak_at_risk_enabled = true;
      // Both values are written in either case, so a first_run grant also turns off milestones,
      // which are on by default.
      values.pile_up_enabled = values.milestones_enabled = every_kind;
      if (daily_hour && *daily_hour >= 0 && *daily_hour <= 23) values.daily_reminder_hour = *daily_hour;
      write_notification_settings(settings, values);
      // Puts the values in the file before reschedule_all() opens the settings again and listeners
      // hear of the change.
      settings.sync();
      self->reschedule_all();
      emit self->settingsChanged();
    }
    if (done) done(true);
  });
}

// True means that an entry with this id exists, not that it was shown: a reminder with nothing to
// say also returns true, and a refusal by the server arrives later and is only logged.
bool ReminderService::deliver(const QString& id) {
  std::optional<PendingReminder> pending;
  if (!parts_.pending_file.isEmpty()) pending = PendingReminders(parts_.pending_file).find(id);
  if (!pending) {
    if (parts_.log_error) parts_.log_error("No pending reminder " + id, "ReminderService::deliver");
    return false;
  }
  if (has_reason(pending->id)) show(pending->id, pending->body, parts_.sound_file);
  return true;
}

bool ReminderService::has_reason(const QString& id) const {
  return reminder_has_reason(id, parts_.due_count ? parts_.due_count() : snapshot_due_count());
}

std::optional<int64_t> snapshot_due_count() {
  const auto snapshot = widgets::read_snapshot();
  if (!snapshot) return std::nullopt;
  return snapshot->due_count;
}

void ReminderService::fire_milestone_if_enabled(int64_t days) {
  const QSettings settings(parts_.settings_file, QSettings::IniFormat);
  // The id serves only as the test for a milestone day with milestones switched on; it is not
  // passed to the notifier.
  const auto id = milestone_notification_id(days, read_notification_settings(settings));
  if (!id) return;
  const QString body = parts_.milestone_line ? parts_.milestone_line(days) : QString();
  notifier_.show({kNotificationTitle, body, parts_.sound_file}, [this](const QString& error) {
    report("Milestone notification failed: " + error, "ReminderService::fire_milestone_if_enabled");
  });
}

void ReminderService::fire_first_login_welcome_if_needed(std::function<void(bool)> done) {
  const QSettings settings(parts_.settings_file, QSettings::IniFormat);
  // The fired flag is stored only once the server accepts, so the in-flight flag is what keeps a
  // second call made before that answer from showing the welcome twice.
  if (welcome_in_flight_ || settings.value(kWelcomeFired).toBool() || !settings.value(kAuthorized).toBool()) {
    if (done) done(false);
    return;
  }
  welcome_in_flight_ = true;
  notifier_.show(
      {kNotificationTitle, kWelcomeBody, parts_.welcome_sound_file},
      [this, done](const QString& error) {
        // Clearing the in-flight flag while the fired flag stays unset lets a later call try
        // again.
        welcome_in_flight_ = false;
        report("First-login welcome notification failed: " + error,
               "ReminderService::fire_first_login_welcome_if_needed");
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
    report("Schedule " + id + " failed: " + error, "ReminderService::show");
  });
}

// A desktop without a notification server was said once at start-up; only
// a server's refusal is an error worth a log line.
void ReminderService::report(const QString& message, const QString& context) {
  if (parts_.log_error && notifier_.available()) parts_.log_error(message, context);
}

QString pending_reminders_file(const QString& data_dir) { return QDir(data_dir).filePath("pending-reminders.json"); }

QString notification_sound(const QString& data_dir, const QString& name) {
  const QString source = ":/qt/qml/Travik/UI/art/" + name;
  const QString target = QDir(data_dir).filePath("sounds/" + name);
  if (!QFileInfo::exists(source)) return {};
  // A copy of the same size is taken as the earlier one and reused. A missing target has size 0,
  // so it goes on to be copied.
  if (QFileInfo(target).size() == QFileInfo(source).size()) return target;
  // QFile::copy() does not overwrite, so an outdated copy has to go first.
  QFile::remove(target);
  if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target)) return {};
  // A file copied out of Qt's resources comes out read-only; this gives its owner write access.
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return target;
}

// Runs its own event loop, so a QCoreApplication must exist already. One timer serves two waits:
// first for the server to accept the reminder, then, when on_tap is given, for the click.
int deliver_reminder_by_itself(const QString& pending_file, const QString& id, const QString& sound_file,
                               int timeout_ms, std::function<void()> on_tap, int tap_wait_ms) {
  const auto pending = PendingReminders(pending_file).find(id);
  if (!pending) {
    std::fprintf(stderr, "[Travik] no pending reminder %s\n", qPrintable(id));
    return 1;
  }
  if (!reminder_has_reason(id, snapshot_due_count())) return 0;  // nothing waits: nothing to say
  DesktopNotifier notifier;
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  // Stays 1 unless the server accepts, so an error or a timeout before that ends with 1.
  int code = 1;
  notifier.show(
      {kNotificationTitle, pending->body, sound_file},
      [&](const QString& error) {
        std::fprintf(stderr, "[Travik] reminder %s not shown: %s\n", qPrintable(id), qPrintable(error));
        loop.quit();
      },
      [&](uint) {
        // Set before the wait for a click, so a click, a close or the end of that wait still
        // returns 0.
        code = 0;
        if (!on_tap) return loop.quit();
        deadline.start(tap_wait_ms);
      });
  QObject::connect(&notifier, &DesktopNotifier::tapped, &loop, [&] {
    if (on_tap) on_tap();
    loop.quit();
  });
  QObject::connect(&notifier, &DesktopNotifier::closed, &loop, &QEventLoop::quit);
  deadline.start(timeout_ms);
  loop.exec();
  return code;
}

}  // namespace travik::system
