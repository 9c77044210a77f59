// Reminders on a private session bus with our own notification server and
// an injected clock.
#include "app/system/reminder_service.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QElapsedTimer>
#include <QTimer>

#include "tests/app/shell/qt_application.h"
#include "tests/support/notification_test_server.h"
#include "tests/support/time_zone.h"

namespace travik::system {
namespace {

// Runs the reminder service against a notification server on the bus while the tests decide what
// time it is. A test writes settings, has the service reschedule, then moves the clock and ticks,
// and counts what the server received. Scheduled texts also go to a pending file, from which a
// reminder can be shown by id, either by the service or by deliver_reminder_by_itself without one.
// Other tests cover the permission request, the welcome and what happens with no server.
struct ReminderFixture : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    ASSERT_TRUE(server.start());
  }
  // This only changes the file; the schedule follows once reschedule_all is called.
  void settings(const NotificationSettings& values) {
    QSettings file(dir.filePath("settings.ini"), QSettings::IniFormat);
    write_notification_settings(file, values);
  }
  // The callbacks capture the fixture and read clock and due_now when called, so a test can change
  // either after the service is built. With timers empty, the service's own tick shows the
  // reminders.
  ReminderService::Parts parts() {
    return {.clock = app::AppClock([this] { return clock; }),
            .settings_file = dir.filePath("settings.ini"),
            .line =
                [](ReminderKind kind) {
                  return kind == ReminderKind::daily_reminder ? QString("Review time") : QString("Other");
                },
            .milestone_line = [](int64_t days) { return QString("%1 days!").arg(days); },
            .sound_file = "/data/travik_notif.wav",
            .welcome_sound_file = "/data/travik_notif_welcome.wav",
            .log_error = [this](const QString& m, const QString&) { errors << m; },
            .pending_file = dir.filePath("pending-reminders.json"),
            .timers = {},
            .due_count = [this] { return due_now; }};
  }
  // The daily reminder on at `hour`, with or without the default quiet hours.
  void daily_reminder_at(int hour, bool quiet_hours = false) {
    NotificationSettings s;
    s.daily_reminder_enabled = true;
    s.daily_reminder_hour = hour;
    s.quiet_hours_enabled = quiet_hours;
    settings(s);
    // Also writes the pending file, which the delivery tests read without calling anything else
    // first.
    service.reschedule_all();
  }
  // The clock has to move before the tick, which is one look at the time; a test passes hours this
  // way without waiting.
  void at(const QDateTime& moment) {
    clock = moment;
    service.tick();
  }
  // Returns as soon as the expected number is there, plus 100 ms in which a surplus one would
  // show. To prove that nothing comes, pass one more than is due: the full five seconds then go by
  // first. With 0 only the short wait remains.
  size_t received_after_wait(size_t expected) {
    (void)QTest::qWaitFor([&] { return server.received().size() >= expected; }, 5000);
    QTest::qWait(100);
    return server.received().size();
  }

  // Pins the local zone so that a wall-clock hour such as 19 equals the UTC hour the tests set.
  testing::ScopedTimeZone utc{"UTC"};
  testing::NotificationTestServer server;
  QTemporaryDir dir;
  QDateTime clock = QDateTime(QDate(2025, 3, 10), QTime(8, 0), QTimeZone::utc());
  QStringList errors;
  std::optional<int64_t> due_now = 0;
  DesktopNotifier notifier;
  // Stays last, since parts() reads dir and the service uses the notifier declared above it.
  ReminderService service{parts(), notifier};
};

// Records what the service hands to systemd.
struct RecordingTimers : ReminderTimers {
  // Keeps one entry per call, so an empty list, meaning no kinds are on, is still recorded as an
  // install.
  void install(const std::vector<RepeatingReminder>& reminders) override { installs.push_back(reminders); }
  std::vector<std::vector<RepeatingReminder>> installs;
};

TEST_F(ReminderFixture, DailyReminderReachesTheServerAtSeven_pm) {
  daily_reminder_at(19);
  at(QDateTime(QDate(2025, 3, 10), QTime(18, 59, 40), QTimeZone::utc()));
  EXPECT_EQ(received_after_wait(0), 0u);
  at(QDateTime(QDate(2025, 3, 10), QTime(19, 0, 10), QTimeZone::utc()));
  ASSERT_EQ(received_after_wait(1), 1u);
  EXPECT_EQ(server.received()[0].summary, "Travik");
  EXPECT_EQ(server.received()[0].body, "Review time");
  EXPECT_EQ(server.received()[0].hints.value("sound-file").toString(), "/data/travik_notif.wav");
  // Once a day: the next look shows nothing new.
  at(QDateTime(QDate(2025, 3, 10), QTime(19, 0, 40), QTimeZone::utc()));
  // Asks for two so that a repeat has five seconds to turn up.
  EXPECT_EQ(received_after_wait(2), 1u);
}

// "Cards piling up" at noon only with cards due; a day with none is quiet.
TEST_F(ReminderFixture, ThePileUpNoticeWaitsForCardsDue) {
  NotificationSettings s;
  s.daily_reminder_enabled = false;
  s.pile_up_enabled = true;
  settings(s);
  service.reschedule_all();
  at(QDateTime(QDate(2025, 3, 10), QTime(12, 0, 20), QTimeZone::utc()));
  EXPECT_EQ(received_after_wait(1), 0u);
  // Delivering by id also checks for due cards. It returns true all the same, because having
  // nothing to show is not a failure.
  EXPECT_TRUE(service.deliver(kPileUpId));
  EXPECT_EQ(received_after_wait(1), 0u);

  due_now = 3;
  // The test moves on to the next day's noon, now with three cards due.
  at(QDateTime(QDate(2025, 3, 11), QTime(12, 0, 20), QTimeZone::utc()));
  ASSERT_EQ(received_after_wait(1), 1u);
  EXPECT_EQ(server.received()[0].body, "Other");
}

TEST_F(ReminderFixture, QuietHoursMoveTheReminderToTheirEnd) {
  // Hour 23 lies within the default quiet hours, which end at 7:00. The reminder is therefore held
  // at 23:30 and at 6:59:50 and shown at 7:00:20 the next morning.
  daily_reminder_at(23, true);
  at(QDateTime(QDate(2025, 3, 10), QTime(23, 30), QTimeZone::utc()));
  at(QDateTime(QDate(2025, 3, 11), QTime(6, 59, 50), QTimeZone::utc()));
  EXPECT_EQ(received_after_wait(1), 0u);
  at(QDateTime(QDate(2025, 3, 11), QTime(7, 0, 20), QTimeZone::utc()));
  EXPECT_EQ(received_after_wait(1), 1u);
}

TEST_F(ReminderFixture, ATimeZoneChangeMovesTheWallClockHour) {
  daily_reminder_at(19);
  {
    // Now in Tokyo (UTC+9): 19:00 there is 10:00 UTC.
    testing::ScopedTimeZone tokyo("Asia/Tokyo");
    // 9:59:50 UTC is 18:59:50 in Tokyo, still too early, and the next step is 19:00:20 there.
    // Nothing reschedules in between, so the service must work out the local hour afresh when it
    // ticks.
    at(QDateTime(QDate(2025, 3, 10), QTime(9, 59, 50), QTimeZone::utc()));
    at(QDateTime(QDate(2025, 3, 10), QTime(10, 0, 20), QTimeZone::utc()));
    EXPECT_EQ(received_after_wait(1), 1u);
  }
}

TEST_F(ReminderFixture, AClockSetBackDoesNotRepeatAndAllOffShowsNothing) {
  daily_reminder_at(19);
  // A tick half an hour late still shows the 19:00 reminder.
  at(QDateTime(QDate(2025, 3, 10), QTime(19, 30), QTimeZone::utc()));
  ASSERT_EQ(received_after_wait(1), 1u);
  // With the clock back before 19:00 the reminder lies ahead again, yet it has already been shown
  // for this day.
  at(QDateTime(QDate(2025, 3, 10), QTime(18, 0), QTimeZone::utc()));
  at(QDateTime(QDate(2025, 3, 10), QTime(18, 30), QTimeZone::utc()));
  EXPECT_EQ(received_after_wait(2), 1u);

  settings(NotificationSettings{});
  service.reschedule_all();
  // The default settings schedule no kind at all.
  EXPECT_TRUE(service.scheduled().empty());
  at(QDateTime(QDate(2025, 3, 11), QTime(23, 59), QTimeZone::utc()));
  EXPECT_EQ(received_after_wait(2), 1u);
}

TEST_F(ReminderFixture, MilestonesAndATap) {
  // Milestones are on by default, so nothing has to be switched on for them.
  settings(NotificationSettings{});
  QSignalSpy tapped(&service, &ReminderService::tapped);
  // 14 days is not a milestone and 200 is, so only the second call sends anything.
  service.fire_milestone_if_enabled(14);
  service.fire_milestone_if_enabled(200);
  ASSERT_EQ(received_after_wait(1), 1u);
  EXPECT_EQ(server.received()[0].body, "200 days!");
  // The press travels from the server through the notifier, and the service passes it on as its
  // own signal.
  server.press(server.received()[0].id);
  EXPECT_TRUE(tapped.wait(5000));
}

TEST_F(ReminderFixture, WelcomeOnceAndOnlyWhenTheServerTookIt) {
  std::vector<bool> answers;
  // Not before the user has let Travik notify.
  service.fire_first_login_welcome_if_needed([&](bool shown) { answers.push_back(shown); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 1; }, 5000));
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(received_after_wait(0), 0u);
  answers.clear();
  std::optional<bool> allowed;
  // The grant is what the first attempt lacked; the welcome is allowed only after it.
  service.request_authorization_if_needed([&](bool granted) { allowed = granted; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return allowed.has_value(); }, 5000));

  service.fire_first_login_welcome_if_needed([&](bool shown) { answers.push_back(shown); });
  // Made before the first call has its answer. It is refused at once, which is why false comes
  // ahead of true in the answers and the server gets a single welcome.
  service.fire_first_login_welcome_if_needed([&](bool shown) { answers.push_back(shown); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 5000));
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));  // the second call came while the first was out
  ASSERT_EQ(received_after_wait(1), 1u);
  EXPECT_EQ(server.received()[0].body, "Welcome to Travik! Your first review session is ready whenever you are.");
  EXPECT_EQ(server.received()[0].hints.value("sound-file").toString(), "/data/travik_notif_welcome.wav");
  service.fire_first_login_welcome_if_needed([&](bool shown) { answers.push_back(shown); });
  // Checked without waiting: once the welcome has been shown, the refusal comes back within the
  // call.
  EXPECT_EQ(answers.back(), false);
}

TEST(ReminderWithoutServerTest, AFailedWelcomeIsNotMarkedAndIsTriedAgain) {
  app::test::ensure_qt_application();
  QTemporaryDir dir;
  QStringList errors;
  DesktopNotifier notifier;
  // Built with empty texts and no timers, as only the welcome's outcome matters here; log_error is
  // set to prove that it stays silent.
  ReminderService service({.clock = app::AppClock::system(),
                           .settings_file = dir.filePath("settings.ini"),
                           .line = {},
                           .milestone_line = {},
                           .sound_file = {},
                           .welcome_sound_file = {},
                           .log_error = [&](const QString& m, const QString&) { errors << m; },
                           .pending_file = {},
                           .timers = {}},
                          notifier);
  std::optional<bool> answer;
  service.fire_first_login_welcome_if_needed([&](bool shown) { answer = shown; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
  EXPECT_FALSE(*answer);
  // No server is said once at start-up, not as an error each time.
  EXPECT_TRUE(errors.isEmpty());
  // The mark is left out when showing failed, so a later start can try again.
  EXPECT_FALSE(
      QSettings(dir.filePath("settings.ini"), QSettings::IniFormat).contains("travik.notif.firstLoginWelcome.fired"));
}

TEST_F(ReminderFixture, TheFirstAnswerFromAServerTurnsTheFourKindsOnOnce) {
  // Settings already in the file do not count as an answer: the first grant still turns the kinds
  // on over them.
  settings(NotificationSettings{});
  std::vector<bool> answers;
  service.request_authorization_if_needed([&](bool allowed) { answers.push_back(allowed); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 1; }, 5000));
  EXPECT_TRUE(answers[0]);
  QSettings file(dir.filePath("settings.ini"), QSettings::IniFormat);
  NotificationSettings on;
  on.daily_reminder_enabled = on.streak_at_risk_enabled = on.pile_up_enabled = on.milestones_enabled = true;
  EXPECT_EQ(read_notification_settings(file), on);
  EXPECT_EQ(service.scheduled().size(), 3u);

  // Later answers are the standing grant: what the user switched off stays off.
  settings(NotificationSettings{});
  service.request_authorization_if_needed([&](bool allowed) { answers.push_back(allowed); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 5000));
  EXPECT_TRUE(answers[1]);
  // The defaults were written through another QSettings object, so this one is synced before it is
  // read again.
  file.sync();
  EXPECT_EQ(read_notification_settings(file), NotificationSettings{});
}

// The first run's prompt promises a daily reminder at the hour chosen there
// and a heads-up before a streak runs out, nothing else.
TEST_F(ReminderFixture, TheFirstRunsGrantTurnsOnTheDailyReminderAtItsHourAndTheStreakHeadsUp) {
  settings(NotificationSettings{});
  std::optional<bool> allowed;
  // The hour passed here, 8, replaces the default hour of the daily reminder as part of the grant.
  service.request_authorization_if_needed([&](bool granted) { allowed = granted; },
                                          ReminderService::FirstGrant::first_run, 8);
  ASSERT_TRUE(QTest::qWaitFor([&] { return allowed.has_value(); }, 5000));
  EXPECT_TRUE(*allowed);
  QSettings file(dir.filePath("settings.ini"), QSettings::IniFormat);
  NotificationSettings offered;
  offered.daily_reminder_enabled = offered.streak_at_risk_enabled = true;
  offered.daily_reminder_hour = 8;
  // Milestones are on by default, so this grant has to switch them off and not merely leave them
  // alone.
  offered.milestones_enabled = false;
  EXPECT_EQ(read_notification_settings(file), offered);
  EXPECT_EQ(service.scheduled().size(), 2u);
}

TEST_F(ReminderFixture, TheTextIsFixedWhenScheduledAndADeliveredIdShowsIt) {
  daily_reminder_at(19);
  // Reads the file through a separate object, as a process other than the service would.
  const auto pending = PendingReminders(dir.filePath("pending-reminders.json")).read();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0], (PendingReminder{"travik.notif.dailyReminder", "Review time", 19}));

  // The clock still stands at 8:00, so delivery by id does not wait for the reminder's hour. The
  // pile-up kind is off and has no pending entry, which makes the next call return false and log
  // an error.
  EXPECT_TRUE(service.deliver("travik.notif.dailyReminder"));
  EXPECT_FALSE(service.deliver("travik.notif.pileUp"));
  ASSERT_EQ(received_after_wait(1), 1u);
  EXPECT_EQ(server.received()[0].body, "Review time");
  EXPECT_EQ(errors, QStringList{"No pending reminder travik.notif.pileUp"});
}

TEST_F(ReminderFixture, WithTimersTheTickShowsNothingAndEveryRescheduleInstallsTheKinds) {
  auto recording = std::make_shared<RecordingTimers>();
  auto timed_parts = parts();
  timed_parts.timers = recording;
  // A second service beside the fixture's, sharing its files and notifier but holding timers; only
  // this one is rescheduled and ticked here.
  ReminderService timed(timed_parts, notifier);
  NotificationSettings daily;
  daily.daily_reminder_enabled = true;
  settings(daily);
  timed.reschedule_all();
  ASSERT_EQ(recording->installs.size(), 1u);
  // 19 is the default hour, as the settings above only switch the reminder on.
  EXPECT_EQ(recording->installs[0],
            (std::vector<RepeatingReminder>{{ReminderKind::daily_reminder, kDailyReminderId, 19}}));
  clock = QDateTime(QDate(2025, 3, 10), QTime(19, 0, 10), QTimeZone::utc());
  // The hour has come, but showing the reminder is now the timers' task; a tick that showed it too
  // would double it.
  timed.tick();
  EXPECT_EQ(received_after_wait(1), 0u);

  settings(NotificationSettings{});
  timed.reschedule_all();
  // Switching everything off still installs, with an empty list, since that is how old timers get
  // removed. The pending file is emptied as well.
  ASSERT_EQ(recording->installs.size(), 2u);
  EXPECT_TRUE(recording->installs[1].empty());
  EXPECT_TRUE(PendingReminders(dir.filePath("pending-reminders.json")).read().empty());
}

TEST_F(ReminderFixture, ATimerStartedWithoutTravikShowsThePendingText) {
  daily_reminder_at(19);
  const QString file = dir.filePath("pending-reminders.json");
  // The result serves as an exit status: 0 when the reminder was shown, 1 when the file holds no
  // entry for the id, as with the pile-up kind below.
  EXPECT_EQ(deliver_reminder_by_itself(file, kDailyReminderId, "/data/travik_notif.wav"), 0);
  ASSERT_EQ(received_after_wait(1), 1u);
  EXPECT_EQ(server.received()[0].body, "Review time");
  EXPECT_EQ(server.received()[0].hints.value("sound-file").toString(), "/data/travik_notif.wav");
  EXPECT_EQ(deliver_reminder_by_itself(file, kPileUpId, {}), 1);
}

// What the desktop does to the shown reminder while the timer's own process
// waits: nothing but a click on it opens Travik.
TEST_F(ReminderFixture, AClickOnAReminderATimerShowedOpensTravik) {
  daily_reminder_at(19);
  const QString file = dir.filePath("pending-reminders.json");
  // user acts on the shown notification by its id, and opened is how many times the open callback
  // must then have run.
  struct Case {
    const char* what;
    std::function<void(uint id)> user;
    int opened;
  };
  const std::vector<Case> cases = {
      {"clicked", [this](uint id) { server.press(id); }, 1},
      {"another program's clicked, then ours dismissed",
       [this](uint id) {
         server.press(id + 100);
         server.close(id + 100);
         server.close(id);
       },
       0},
      {"a button of ours, then dismissed",
       [this](uint id) {
         server.press(id, "other");
         server.close(id);
       },
       0},
  };
  for (const auto& c : cases) {
    const size_t before = server.received().size();
    QTimer user;
    // The delivery call below blocks until the reminder is finished with, so the user's part has
    // to run from its event loop. The timer looks every 20 ms for the one new notification, then
    // stops itself so that it acts once.
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (server.received().size() == before + 1) {
        user.stop();
        c.user(server.received().back().id);
      }
    });
    user.start(20);
    int opened = 0;
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(deliver_reminder_by_itself(
                  file, kDailyReminderId, {}, 10000, [&] { ++opened; }, 60000),
              0)
        << c.what;
    EXPECT_EQ(opened, c.opened) << c.what;
    // The wait given above is 60 seconds, so ending within 30 shows that the click or the
    // dismissal ended it and not the timeout.
    EXPECT_LT(waited.elapsed(), 30000) << c.what << ": the process ends with its reminder";
  }
}

TEST_F(ReminderFixture, AReminderNobodyTouchesLetsTheProcessEndAfterItsWait) {
  daily_reminder_at(19);
  int opened = 0;
  // With a wait of 300 ms and nobody pressing, the call returns by itself. The status is still 0,
  // because the reminder was shown.
  EXPECT_EQ(deliver_reminder_by_itself(
                dir.filePath("pending-reminders.json"), kDailyReminderId, {}, 10000, [&] { ++opened; }, 300),
            0);
  EXPECT_EQ(opened, 0);
}

TEST(ReminderWithoutServerTest, NoServerMeansNotAllowedAndNothingChanges) {
  app::test::ensure_qt_application();
  QTemporaryDir dir;
  DesktopNotifier notifier;
  ReminderService service({.clock = app::AppClock::system(),
                           .settings_file = dir.filePath("settings.ini"),
                           .line = {},
                           .milestone_line = {},
                           .sound_file = {},
                           .welcome_sound_file = {},
                           .log_error = {},
                           .pending_file = {},
                           .timers = {}},
                          notifier);
  std::optional<bool> answer;
  service.request_authorization_if_needed([&](bool allowed) { answer = allowed; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
  EXPECT_FALSE(*answer);
  // No key at all is written, so a refusal for want of a server is not stored as the user's
  // answer.
  EXPECT_TRUE(QSettings(dir.filePath("settings.ini"), QSettings::IniFormat).allKeys().isEmpty());
  EXPECT_EQ(deliver_reminder_by_itself(dir.filePath("none.json"), kDailyReminderId, {}, 2000), 1);
}

}  // namespace
}  // namespace travik::system
