// Reminder timers as systemd user units, in a temporary unit folder with a
// recording stand-in for systemctl.
#include "app/system/reminder_timers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/system/pending_reminders.h"

namespace travik::system {
namespace {

// Checks how reminders turn into systemd units on disk: a test hands install a list of kinds with
// their hours, reads the unit files back and compares the systemctl calls that a callback
// recorded. The list is the whole wanted state, so a later install with fewer kinds must also stop
// and delete what the earlier one left. The remaining tests cover the service unit text for
// awkward program paths and the pending-reminder file, including damaged content.
QString read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// dir must stay above timers, which takes its folder path from it while being built. The program
// path holds a space and a percent sign, so the service file shows both the quoting and the
// doubling of % that systemd needs.
struct TimersFixture : ::testing::Test {
  QTemporaryDir dir;
  QStringList commands;
  QStringList errors;
  SystemdReminderTimers timers{{.units_dir = dir.filePath("systemd/user"),
                                .program = "/opt/Travik 1%/travik",
                                .systemctl = [this](const QStringList& a) { commands << a.join(' '); },
                                .log_error = [this](const QString& m, const QString&) { errors << m; }}};
  QString unit(const QString& name) const { return dir.filePath("systemd/user/" + name); }
};

TEST_F(TimersFixture, EachKindOnGetsAnEnabledTimerAtItsLocalHour) {
  timers.install({{ReminderKind::daily_reminder, kDailyReminderId, 7}, {ReminderKind::pile_up, kPileUpId, 12}});
  EXPECT_TRUE(read(unit("travik-reminder-daily.timer")).contains("OnCalendar=*-*-* 07:00:00\n"));
  EXPECT_TRUE(read(unit("travik-reminder-pile-up.timer")).contains("OnCalendar=*-*-* 12:00:00\n"));
  EXPECT_TRUE(read(unit("travik-reminder-daily.service"))
                  .contains("ExecStart=\"/opt/Travik 1%%/travik\" --deliver-reminder travik.notif.dailyReminder\n"));
  EXPECT_FALSE(QFileInfo::exists(unit("travik-reminder-streak-at-risk.timer")));
  // The callback only records systemctl calls and no "enable" is among them, so this link, which
  // is what makes systemd start the timer at login, has to come from install itself.
  EXPECT_EQ(QFileInfo(unit("timers.target.wants/travik-reminder-daily.timer")).symLinkTarget(),
            QFileInfo(unit("travik-reminder-daily.timer")).absoluteFilePath());
  // The reload comes first because systemd would otherwise restart the timers from the unit text
  // it had already loaded.
  EXPECT_EQ(commands,
            (QStringList{"daemon-reload", "restart travik-reminder-daily.timer travik-reminder-pile-up.timer"}));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TimersFixture, AKindSwitchedOffIsStoppedAndItsUnitsRemoved) {
  timers.install({{ReminderKind::daily_reminder, kDailyReminderId, 19}, {ReminderKind::pile_up, kPileUpId, 12}});
  commands.clear();
  timers.install({{ReminderKind::daily_reminder, kDailyReminderId, 20}});
  EXPECT_TRUE(read(unit("travik-reminder-daily.timer")).contains("20:00:00"));
  EXPECT_FALSE(QFileInfo::exists(unit("travik-reminder-pile-up.timer")));
  EXPECT_FALSE(QFileInfo::exists(unit("travik-reminder-pile-up.service")));
  // isSymLink looks at the link itself; exists would follow it and also report false for a link
  // left dangling.
  EXPECT_FALSE(QFileInfo(unit("timers.target.wants/travik-reminder-pile-up.timer")).isSymLink());
  EXPECT_EQ(commands, (QStringList{"stop travik-reminder-pile-up.timer", "daemon-reload",
                                   "restart travik-reminder-daily.timer"}));

  commands.clear();
  timers.install({});
  // The second empty install finds nothing to remove and must run no command, so the list below
  // holds one stop and one reload for both calls.
  timers.install({});
  EXPECT_EQ(commands, (QStringList{"stop travik-reminder-daily.timer", "daemon-reload"}));
  EXPECT_TRUE(QDir(dir.filePath("systemd/user")).entryList(QDir::Files).isEmpty());
}

// A timer that cannot be written is logged under the function that wrote it.
TEST(ReminderTimersLogTest, AUnitThatCannotBeWrittenIsLoggedUnderItsFunction) {
  QTemporaryDir dir;
  // A folder cannot be made below a plain file, so this fails whatever rights the test runs with.
  QFile blocker(dir.filePath("blocked"));  // a file where the units' folder would go
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QStringList errors, contexts;
  SystemdReminderTimers timers{{.units_dir = dir.filePath("blocked/user"),
                                .program = "/opt/travik/travik",
                                .systemctl = [](const QStringList&) {},
                                .log_error =
                                    [&](const QString& m, const QString& c) {
                                      errors << m;
                                      contexts << c;
                                    }}};
  timers.install({{ReminderKind::daily_reminder, kDailyReminderId, 7}});
  EXPECT_EQ(contexts, QStringList{"SystemdReminderTimers::write_units"});
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("Reminder timer not installed: ")) << errors[0].toStdString();
}

TEST(ReminderServiceUnitTest, ProgramPathsAreQuotedAndALineBreakIsRefused) {
  const RepeatingReminder daily{ReminderKind::daily_reminder, kDailyReminderId, 19};
  // An empty exec means the path must be refused. In the second case the path $HOME\"x becomes
  // $$HOME\\\"x: the dollar is doubled against variable expansion, and the backslash and the quote
  // each get a backslash. In the third, the line break would begin a directive of its own in the
  // unit file.
  struct Case {
    QString program;
    QString exec;
  } cases[] = {
      {"/usr/bin/travik", "ExecStart=\"/usr/bin/travik\" --deliver-reminder"},
      {"/home/a b/$HOME\\\"x", "ExecStart=\"/home/a b/$$HOME\\\\\\\"x\" --deliver-reminder"},
      {"/tmp/x\nExecStartPre=/bin/evil", ""},
  };
  for (const auto& c : cases) {
    const QString text = reminder_service_unit(daily, c.program);
    if (c.exec.isEmpty())
      EXPECT_TRUE(text.isEmpty()) << c.program.toStdString();
    else
      EXPECT_TRUE(text.contains(c.exec)) << text.toStdString();
  }
}

TEST(PendingRemindersTest, EntriesReplaceByIdAndHostileFilesReadAsNone) {
  QTemporaryDir dir;
  const PendingReminders pending(dir.filePath("data/pending.json"));
  ASSERT_TRUE(pending.replace({}, {{"a", "one", 7}, {"b", "two", -1}}));
  // The first argument lists ids to drop and the second the entries to put in: "b" goes, and "a"
  // is overwritten rather than added twice, which leaves one entry.
  ASSERT_TRUE(pending.replace({"b"}, {{"a", "three", 8}}));
  EXPECT_EQ(pending.read(), (std::vector<PendingReminder>{{"a", "three", 8}}));
  EXPECT_EQ(QFileInfo(pending.file()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

  const QByteArray hostile[] = {QByteArray(70 * 1024, '['), "[{\"id\":1,\"body\":\"x\"}]", "{\"id\":\"a\"}", "[[[[",
                                "[{\"id\":\"a\",\"body\":\"x\",\"hour\":99}]"};
  for (const QByteArray& bytes : hostile) {
    QFile file(pending.file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    const auto read = pending.read();
    // The entry with hour 99 may be dropped or kept with hour -1, but the bad hour must not come
    // through.
    EXPECT_TRUE(read.empty() || (read.size() == 1 && read[0].hour == -1)) << bytes.left(40).toStdString();
  }
}

}  // namespace
}  // namespace travik::system
