// The notification settings panel over the real notification service, on a
// private session bus with and without our notification server.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/features/settings/notification_settings_view_model.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/notification_test_server.h"

namespace travik::features::settings {
namespace {

using Kind = NotificationSettingsViewModel::Kind;

// Drives the settings panel against a real reminder service and notifier, with a temporary
// settings file as the shared record of what was chosen. Switching a kind on goes through the
// service to the notification server and takes effect only once the answer is back, while other
// changes are stored directly. The members build on one another: the service refers to the
// notifier, services points to the service, and the panel is given services by each test, after
// the server is started if there is one.
struct PanelFixture : ::testing::Test {
  void SetUp() override { app::test::ensure_qt_application(); }
  // Opens the settings file anew at each call, so the tests compare what was stored and not what
  // the panel holds.
  system::NotificationSettings stored() const {
    return system::read_notification_settings(QSettings(dir.filePath("settings.ini"), QSettings::IniFormat));
  }
  // Waits for the answer to a gated switch.
  void settle() { QTest::qWait(300); }

  QTemporaryDir dir;
  system::DesktopNotifier notifier;
  system::ReminderService service{{.clock = app::AppClock::system(),
                                   .settings_file = dir.filePath("settings.ini"),
                                   .line = {},
                                   .milestone_line = {},
                                   .sound_file = {},
                                   .welcome_sound_file = {},
                                   .log_error = {},
                                   .pending_file = dir.filePath("pending.json"),
                                   .timers = {}},
                                  notifier};
  app::AppServices services{{.clock = app::AppClock::system(), .reminders = &service}};
  NotificationSettingsViewModel panel;
};

TEST_F(PanelFixture, AFirstGrantKeepsTheFourKindsOnAndTheHourRowSchedules) {
  testing::NotificationTestServer server;
  ASSERT_TRUE(server.start());
  panel.set_services(&services);
  EXPECT_FALSE(panel.daily_reminder_enabled());
  panel.setKindEnabled(Kind::StreakAtRisk, true);
  EXPECT_FALSE(panel.streak_at_risk_enabled());  // still waiting for the answer
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.streak_at_risk_enabled(); }, 5000));
  // Only the streak switch was pressed; the first grant turns the other three kinds on with it.
  EXPECT_TRUE(panel.daily_reminder_enabled() && panel.pile_up_enabled() && panel.milestones_enabled());
  EXPECT_TRUE(stored().daily_reminder_enabled && stored().pile_up_enabled);
  // Three and not four, because milestones are enabled without having an hour to be scheduled at.
  EXPECT_EQ(service.scheduled().size(), 3u);

  panel.setDailyReminderHour(21);
  EXPECT_EQ(stored().daily_reminder_hour, 21);
  // The daily reminder is first in the schedule, and changing its hour reschedules at once.
  EXPECT_EQ(service.scheduled()[0].hour, 21);
  panel.setKindEnabled(Kind::PileUp, false);
  EXPECT_FALSE(stored().pile_up_enabled);
  EXPECT_EQ(service.scheduled().size(), 2u);
  EXPECT_FALSE(panel.permission_denied_hint());
}

TEST_F(PanelFixture, WithoutAServerTheSwitchStaysOffAndTheHintShows) {
  panel.set_services(&services);
  panel.setKindEnabled(Kind::DailyReminder, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.permission_denied_hint(); }, 10000));
  EXPECT_FALSE(panel.daily_reminder_enabled());
  // A refused switch leaves no key behind, not even one saying false.
  EXPECT_FALSE(
      QSettings(dir.filePath("settings.ini"), QSettings::IniFormat).contains("travik.notif.dailyReminder.enabled"));

  // Switching off and quiet hours ask nobody; every change writes all eight.
  panel.setKindEnabled(Kind::Milestones, false);
  panel.setQuietHoursEnabled(true);
  panel.setQuietHoursStartHour(23);
  // Starts from the defaults, so the comparison also proves that the refused daily reminder was
  // not written as on.
  system::NotificationSettings expected;
  expected.milestones_enabled = false;
  expected.quiet_hours_enabled = true;
  expected.quiet_hours_start = 23;
  EXPECT_EQ(stored(), expected);
  // None of these changes asks the server again, so the earlier refusal still stands.
  EXPECT_TRUE(panel.permission_denied_hint());
}

TEST(NotificationHourLabelTest, HoursFollowTheLocaleShortTime) {
  // The default locale belongs to the whole process and hour_label follows it at each call, so it
  // is set before every check.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(NotificationSettingsViewModel::hour_label(19), "7:00 PM");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(NotificationSettingsViewModel::hour_label(7), "07:00");
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(NotificationSettingsViewModel::hour_label(23), "23:00");
}

}  // namespace
}  // namespace travik::features::settings
