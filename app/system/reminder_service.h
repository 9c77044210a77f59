// The reminders the application shows: the repeating kinds at their hours,
// streak milestones and the first-login welcome, all through the desktop's
// notification server. The repeating kinds go to `systemd --user` timers
// when a user manager runs them (so they fire while Travik is closed), else
// to an in-process wall-clock tick that follows suspend, clock and
// time-zone changes. Their texts wait in the pending file, fixed when
// scheduled.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/clock/app_clock.h"
#include "app/system/desktop_notifier.h"
#include "app/system/notification_rules.h"
#include "app/system/pending_reminders.h"
#include "app/system/reminder_timers.h"

namespace travik::system {

class ReminderService : public QObject {
  Q_OBJECT

 public:
  // The text of a reminder of `kind`; milestones ask with their day count.
  using Lines = std::function<QString(ReminderKind kind)>;
  using MilestoneLines = std::function<QString(int64_t days)>;
  using ErrorLog = std::function<void(const QString& message, const QString& context)>;

  struct Parts {
    app::AppClock clock;    // the reminders' hours are its local ones
    QString settings_file;  // the application's settings (the eight values and the welcome flag)
    Lines line;
    MilestoneLines milestone_line;
    QString sound_file;          // played with every reminder
    QString welcome_sound_file;  // played with the welcome
    ErrorLog log_error;
    QString pending_file;  // the reminders' texts; none kept when empty
    // The user's systemd timers; null runs the repeating kinds in-process.
    std::shared_ptr<ReminderTimers> timers;
    // The cards due now, as last counted; null reads the widget snapshot.
    std::function<std::optional<int64_t>()> due_count;
  };

  ReminderService(Parts parts, DesktopNotifier& notifier, QObject* parent = nullptr);

  // Once per process: schedules what the settings ask for.
  void register_once();
  // Re-reads the settings and replaces the repeating reminders.
  void reschedule_all();
  // Looks at the wall clock: shows each in-process reminder whose hour
  // began since the last look. Runs every 30 s by itself; tests call it.
  void tick();
  // What the user's first grant turns on: the four kinds, or what the first
  // run's prompt offers: the daily reminder, at the hour chosen there, and
  // the heads-up before a streak runs out.
  enum class FirstGrant { every_kind, first_run };
  // Whether reminders can be shown: a notification server answers on the
  // session bus. The first time one does counts as the user's grant and
  // turns on the kinds `grant` names (then reschedules); `daily_hour`
  // (0-23), when given, becomes the daily reminder's hour then. No server:
  // false, and nothing changes.
  void request_authorization_if_needed(std::function<void(bool allowed)> done,
                                       FirstGrant grant = FirstGrant::every_kind,
                                       std::optional<int> daily_hour = std::nullopt);
  // Shows the pending reminder `id` now (a timer fired); false when no
  // reminder with that id waits.
  bool deliver(const QString& id);
  void fire_milestone_if_enabled(int64_t days);
  // Shows the welcome once per installation, and only once the user has
  // granted notifications (never unasked). `done(true)` only once the
  // server took it; the flag is set then, so a failed welcome is retried.
  void fire_first_login_welcome_if_needed(std::function<void(bool)> done);

  // The eight stored values, read afresh; writing stores all eight.
  NotificationSettings settings() const;
  void save_settings(const NotificationSettings& values);

  const std::vector<RepeatingReminder>& scheduled() const { return scheduled_; }
  bool uses_timers() const { return parts_.timers != nullptr; }

 signals:
  // The user clicked one of the reminders.
  void tapped();
  // The stored settings changed here (a grant turned the kinds on).
  void settingsChanged();

 private:
  bool has_reason(const QString& id) const;
  void show(const QString& id, const QString& body, const QString& sound);
  QString pending_body(const QString& id) const;
  void report(const QString& message, const QString& context);

  Parts parts_;
  DesktopNotifier& notifier_;
  std::vector<RepeatingReminder> scheduled_;
  std::vector<PendingReminder> texts_;
  QDateTime last_look_;
  bool registered_ = false;
  bool welcome_in_flight_ = false;
  QTimer ticker_;
};

// "<data folder>/pending-reminders.json".
QString pending_reminders_file(const QString& data_dir);
// The application's notification sound `name` (a WAV among the interface's
// art) copied into "<data folder>/sounds", where the notification server
// can read it; empty when there is no such sound or it cannot be copied.
QString notification_sound(const QString& data_dir, const QString& name);

// How long a timer's own process stays to hear a click on its reminder.
inline constexpr int kReminderTapWaitMs = 4 * 60 * 60 * 1000;

// The cards due as the widget snapshot last counted them; none without one.
std::optional<int64_t> snapshot_due_count();

// `travik --deliver-reminder <id>` with no Travik running: shows the
// pending reminder from `pending_file` (unless it has nothing to say, as
// `reminder_has_reason` decides from the widget snapshot) and waits (up to `timeout_ms`) for
// the server to take it. With `on_tap`, it then stays until the reminder is
// clicked (calling `on_tap`, which opens Travik), closed, or `tap_wait_ms`
// has passed. The process's exit code: 0 shown, 1 otherwise.
int deliver_reminder_by_itself(const QString& pending_file, const QString& id, const QString& sound_file,
                               int timeout_ms = 10000, std::function<void()> on_tap = {},
                               int tap_wait_ms = kReminderTapWaitMs);

}  // namespace travik::system
