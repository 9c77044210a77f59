// Repeating reminders that fire while Travik is closed: each kind that is
// switched on becomes a `systemd --user` timer at its local hour whose
// service runs `travik --deliver-reminder <id>`. The unit files live in the
// user's unit folder; switching a kind off stops its timer and removes them.
#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "app/system/notification_rules.h"

namespace travik::system {

// What the reminder service hands the repeating kinds to when a user
// systemd manager runs them.
class ReminderTimers {
 public:
  virtual ~ReminderTimers() = default;
  // Leaves exactly one timer per reminder in `reminders`, at its hour.
  virtual void install(const std::vector<RepeatingReminder>& reminders) = 0;
};

// "travik-reminder-daily", "travik-reminder-streak-at-risk",
// "travik-reminder-pile-up" (add ".timer" or ".service").
QString reminder_unit_name(ReminderKind kind);
QString reminder_timer_unit(const RepeatingReminder& reminder);
// Empty when `program` cannot be written into a unit file (a line break).
QString reminder_service_unit(const RepeatingReminder& reminder, const QString& program);

class SystemdReminderTimers final : public ReminderTimers {
 public:
  // Runs `systemctl --user <arguments>`, one command after another.
  using Systemctl = std::function<void(const QStringList& arguments)>;
  using ErrorLog = std::function<void(const QString& message, const QString& context)>;

  struct Parts {
    QString units_dir;  // usually default_units_dir()
    QString program;    // the travik executable
    Systemctl systemctl;
    ErrorLog log_error;
  };

  explicit SystemdReminderTimers(Parts parts) : parts_(std::move(parts)) {}

  // $XDG_CONFIG_HOME/systemd/user.
  static QString default_units_dir();
  // A user manager answers on $XDG_RUNTIME_DIR/systemd/private.
  static bool user_manager_running();

  void install(const std::vector<RepeatingReminder>& reminders) override;

 private:
  bool write_units(const RepeatingReminder& reminder);
  void remove_units(ReminderKind kind);
  QString wants_link(ReminderKind kind) const;

  Parts parts_;
};

// The real `systemctl --user`: commands queue and run one at a time in the
// background; a failure is logged and the next one still runs.
class SystemctlQueue : public QObject {
  Q_OBJECT

 public:
  explicit SystemctlQueue(SystemdReminderTimers::ErrorLog log_error, QObject* parent = nullptr);
  void run(const QStringList& arguments);

 private:
  void start_next();

  SystemdReminderTimers::ErrorLog log_error_;
  std::queue<QStringList> waiting_;
  std::unique_ptr<QProcess> running_;
};

}  // namespace travik::system
