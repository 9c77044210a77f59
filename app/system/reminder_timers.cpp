/*
 * Keeps one systemd user timer and one service per reminder kind, under fixed names, in step with
 * the list given to install(). Files and the enabling links are changed first, and then the
 * systemctl callback is asked to stop, reload and restart, in that order. SystemctlQueue runs such
 * commands in the background one at a time, so a later one does not overtake an earlier one.
 */
#include "reminder_timers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace travik::system {
namespace {

// install() walks this list instead of the reminders it is given, which is how it finds the kinds
// that are no longer wanted.
constexpr ReminderKind kAllKinds[] = {ReminderKind::daily_reminder, ReminderKind::streak_at_risk,
                                      ReminderKind::pile_up};
constexpr int kSystemctlTimeoutMs = 15 * 1000;

// A word of an ExecStart line: quoted, with systemd's own specifiers and
// variables escaped.
QString exec_word(QString word) {
  // Backslashes are doubled first; done later, this would also double the ones added before
  // quotes. A folder named 50% becomes 50%% in the unit.
  word.replace('\\', "\\\\").replace('"', "\\\"").replace('%', "%%").replace('$', "$$");
  return '"' + word + '"';
}

QString reminder_id(ReminderKind kind) {
  switch (kind) {
    case ReminderKind::daily_reminder: return kDailyReminderId;
    case ReminderKind::streak_at_risk: return kStreakAtRiskId;
    case ReminderKind::pile_up: return kPileUpId;
  }
  return {};
}

// True when the file already holds this text, which is then left untouched.
bool write_if_changed(const QString& path, const QString& text) {
  QFile current(path);
  if (current.open(QIODevice::ReadOnly) && current.readAll() == text.toUtf8()) return true;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text.toUtf8());
  return file.commit();
}

}  // namespace

QString reminder_unit_name(ReminderKind kind) {
  switch (kind) {
    case ReminderKind::daily_reminder: return "travik-reminder-daily";
    case ReminderKind::streak_at_risk: return "travik-reminder-streak-at-risk";
    case ReminderKind::pile_up: return "travik-reminder-pile-up";
  }
  return {};
}

// The hour is padded to two digits: 7 gives "*-*-* 07:00:00", which systemd reads as local time
// each day.
QString reminder_timer_unit(const RepeatingReminder& reminder) {
  return QString(
             "[Unit]\nDescription=Travik reminder (%1)\n\n"
             "[Timer]\nOnCalendar=*-*-* %2:00:00\n\n"
             "[Install]\nWantedBy=timers.target\n")
      .arg(reminder.id)
      .arg(reminder.hour, 2, 10, QChar('0'));
}

QString reminder_service_unit(const RepeatingReminder& reminder, const QString& program) {
  // A line break in the path would end the ExecStart line and let the rest be read as further unit
  // settings. The empty result makes write_units() give up before it touches a file.
  if (program.contains('\n') || program.contains('\r') || program.isEmpty()) return {};
  // One arg() call fills in both values in a single pass, so a percent sign in the path is not
  // mistaken for a placeholder.
  return QString(
             "[Unit]\nDescription=Travik reminder (%1)\n\n"
             "[Service]\nType=oneshot\nExecStart=%2 --deliver-reminder %1\n")
      .arg(reminder.id, exec_word(program));
}

QString SystemdReminderTimers::default_units_dir() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/systemd/user";
}

bool SystemdReminderTimers::user_manager_running() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // Looks for the user manager's own socket, which needs no process to be started.
  return !runtime.isEmpty() && QFileInfo::exists(runtime + "/systemd/private");
}

QString SystemdReminderTimers::wants_link(ReminderKind kind) const {
  return parts_.units_dir + "/timers.target.wants/" + reminder_unit_name(kind) + ".timer";
}

void SystemdReminderTimers::install(const std::vector<RepeatingReminder>& reminders) {
  QStringList started;
  QStringList stopped;
  for (ReminderKind kind : kAllKinds) {
    const auto on = std::find_if(reminders.begin(), reminders.end(), [&](const auto& r) { return r.kind == kind; });
    const QString timer = reminder_unit_name(kind) + ".timer";
    // A wanted kind whose units cannot be written falls through to the removal below, so a timer
    // with an outdated hour does not stay behind.
    if (on != reminders.end() && write_units(*on)) {
      started << timer;
    } else if (QFileInfo::exists(parts_.units_dir + "/" + timer)) {
      remove_units(kind);
      stopped << timer;
    }
  }
  if (!parts_.systemctl) return;
  // Stopped while the manager still knows them, then forgotten with the
  // reload; a restart picks up a changed hour.
  if (!stopped.isEmpty()) parts_.systemctl(QStringList{"stop"} + stopped);
  // With nothing started or stopped, systemctl is not called at all.
  if (!started.isEmpty() || !stopped.isEmpty()) parts_.systemctl({"daemon-reload"});
  if (!started.isEmpty()) parts_.systemctl(QStringList{"restart"} + started);
}

// The unit files and the link that enables the timer, as `systemctl
// enable` would make it.
bool SystemdReminderTimers::write_units(const RepeatingReminder& reminder) {
  const QString name = parts_.units_dir + "/" + reminder_unit_name(reminder.kind);
  const QString service = reminder_service_unit(reminder, parts_.program);
  const auto fail = [&](const QString& what) {
    if (parts_.log_error)
      parts_.log_error("Reminder timer not installed: " + what, "SystemdReminderTimers::write_units");
    return false;
  };
  if (service.isEmpty()) return fail("the program's path cannot be written into a unit");
  if (!QDir().mkpath(parts_.units_dir + "/timers.target.wants")) return fail("no folder " + parts_.units_dir);
  if (!write_if_changed(name + ".service", service) ||
      !write_if_changed(name + ".timer", reminder_timer_unit(reminder)))
    return fail("cannot write " + name);
  const QString link = wants_link(reminder.kind);
  // symLinkTarget() gives an absolute path even though the link is written as a relative one, so
  // the comparison uses the absolute form. QFile::link() does not replace an existing file, hence
  // the removal first.
  if (QFileInfo(link).symLinkTarget() != QFileInfo(name + ".timer").absoluteFilePath()) {
    QFile::remove(link);
    if (!QFile::link("../" + reminder_unit_name(reminder.kind) + ".timer", link)) return fail("cannot enable " + name);
  }
  return true;
}

// Removing a file that is not there merely returns false, so a partly installed set is cleared as
// well.
void SystemdReminderTimers::remove_units(ReminderKind kind) {
  QFile::remove(wants_link(kind));
  const QString name = parts_.units_dir + "/" + reminder_unit_name(kind);
  QFile::remove(name + ".timer");
  QFile::remove(name + ".service");
}

SystemctlQueue::SystemctlQueue(SystemdReminderTimers::ErrorLog log_error, QObject* parent)
    : QObject(parent), log_error_(std::move(log_error)) {}

void SystemctlQueue::run(const QStringList& arguments) {
  waiting_.push(arguments);
  // A non-null running_ means a command is under way; its completion starts the next one in the
  // queue.
  if (!running_) start_next();
}

void SystemctlQueue::start_next() {
  if (waiting_.empty()) return;
  const QStringList arguments = QStringList{"--user"} + waiting_.front();
  waiting_.pop();
  running_ = std::make_unique<QProcess>();
  QProcess* process = running_.get();
  auto done = [this, process, arguments](const QString& problem) {
    // Exit, failed start and timeout can each end up here for the same process. The first one
    // clears running_, so a later one finds a different pointer and does nothing.
    if (running_.get() != process) return;
    if (!problem.isEmpty() && log_error_)
      log_error_("systemctl " + arguments.join(' ') + ": " + problem, "SystemctlQueue::start_next");
    // This runs inside the process's own signal, so deletion is put off until control returns to
    // the event loop. running_ is empty by then and start_next() can fill it.
    running_.release()->deleteLater();
    start_next();
  };
  connect(process, &QProcess::finished, this, [process, done](int code, QProcess::ExitStatus status) {
    const bool ok = status == QProcess::NormalExit && code == 0;
    done(ok ? QString() : QString::fromUtf8(process->readAllStandardError().left(512)).trimmed());
  });
  connect(process, &QProcess::errorOccurred, this, [process, done](QProcess::ProcessError error) {
    // Other errors, such as a crash, are followed by finished(); a failed start is not, so it is
    // completed here.
    if (error == QProcess::FailedToStart) done(process->errorString());
  });
  // Keeps a hanging command from blocking the queue. The process is the timer's context, so
  // deleting it cancels the timeout.
  QTimer::singleShot(kSystemctlTimeoutMs, process, [process, done] {
    process->kill();
    done("no answer");
  });
  process->start("systemctl", arguments);
}

}  // namespace travik::system
