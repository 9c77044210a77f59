// The reminders the application shows: the repeating kinds at their hours
// (checked by an in-process wall-clock tick, so suspend, clock and time-zone
// changes are followed), streak milestones and the first-login welcome, all
// through the desktop's notification server.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

#include "app/system/desktop_notifier.h"
#include "app/system/notification_rules.h"

namespace travik::system {

class ReminderService : public QObject {
  Q_OBJECT

 public:
  using Clock = std::function<QDateTime()>;
  // The text of a reminder of `kind`; milestones ask with their day count.
  using Lines = std::function<QString(ReminderKind kind)>;
  using MilestoneLines = std::function<QString(int64_t days)>;
  using ErrorLog = std::function<void(const QString& message, const QString& context)>;

  struct Parts {
    Clock now;
    QString settings_file;  // the application's settings (the eight values and the welcome flag)
    Lines line;
    MilestoneLines milestone_line;
    QString sound_file;          // played with every reminder
    QString welcome_sound_file;  // played with the welcome
    ErrorLog log_error;
  };

  ReminderService(Parts parts, DesktopNotifier& notifier, QObject* parent = nullptr);

  // Re-reads the settings; the tick shows what comes due from now on.
  void reschedule_all();
  // Looks at the wall clock: shows each repeating reminder whose hour began
  // since the last look. Runs every 30 s by itself; tests call it directly.
  void tick();
  void fire_milestone_if_enabled(int64_t days);
  // Shows the welcome once per installation. `done(true)` only once the
  // server took it; the flag is set then, so a failed welcome is retried.
  void fire_first_login_welcome_if_needed(std::function<void(bool)> done);

  const std::vector<RepeatingReminder>& scheduled() const { return scheduled_; }

 signals:
  // The user clicked one of the reminders.
  void tapped();

 private:
  void show(const QString& id, const QString& body, const QString& sound);

  Parts parts_;
  DesktopNotifier& notifier_;
  std::vector<RepeatingReminder> scheduled_;
  QDateTime last_look_;
  bool welcome_in_flight_ = false;
  QTimer ticker_;
};

}  // namespace travik::system
