/*
 * Checks the rules that decide which notifications exist, at what hour they come and whether they
 * have anything to say. Settings are read from and written to an ini file, then passed by value to
 * functions that compute reminders, shifted hours and milestone ids. Most tests are tables, with
 * one row for each edge of a rule. Hours are whole hours of the day, and a quiet window may run
 * past midnight.
 */
#include "app/system/notification_rules.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace travik::system {
namespace {

NotificationSettings quiet(int start, int end) {
  NotificationSettings s;
  s.quiet_hours_enabled = true;
  s.quiet_hours_start = start;
  s.quiet_hours_end = end;
  return s;
}

TEST(NotificationRulesTest, DefaultsAndStoredValues) {
  QTemporaryDir dir;
  QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
  // An empty file must read the same as a default-constructed value, whose fields are then pinned
  // one by one.
  EXPECT_EQ(read_notification_settings(settings), NotificationSettings{});
  const NotificationSettings d;
  EXPECT_FALSE(d.daily_reminder_enabled);
  EXPECT_EQ(d.daily_reminder_hour, 19);
  EXPECT_FALSE(d.streak_at_risk_enabled);
  EXPECT_FALSE(d.pile_up_enabled);
  EXPECT_TRUE(d.milestones_enabled);
  EXPECT_FALSE(d.quiet_hours_enabled);
  EXPECT_EQ(d.quiet_hours_start, 22);
  EXPECT_EQ(d.quiet_hours_end, 7);

  // The values changed here differ from the defaults, so a reader that ignored the file would not
  // pass.
  NotificationSettings changed = quiet(20, 6);
  changed.daily_reminder_enabled = true;
  changed.daily_reminder_hour = 8;
  changed.milestones_enabled = false;
  write_notification_settings(settings, changed);
  // Writes pending changes to the file before a second QSettings opens the same path.
  settings.sync();
  QSettings reopened(dir.filePath("settings.ini"), QSettings::IniFormat);
  EXPECT_EQ(read_notification_settings(reopened), changed);

  // Values of the wrong type read as their defaults.
  reopened.setValue("travik.notif.dailyReminder.hour", "evening");
  reopened.setValue("travik.notif.milestones.enabled", "perhaps");
  const auto read = read_notification_settings(reopened);
  EXPECT_EQ(read.daily_reminder_hour, 19);
  EXPECT_TRUE(read.milestones_enabled);
}

// The start hour is quiet and the end hour is not; an hour inside the window moves to its end. In
// 22-7, which crosses midnight, 22, 23 and 3 all become 7, while 7 and 21 stay. Equal ends, 8-8,
// make an empty window. Ends out of range are clamped, so -5 to 40 acts as 0-23 and 5 becomes 23.
TEST(NotificationRulesTest, QuietHoursTable) {
  struct Case {
    NotificationSettings settings;
    int hour;
    int expected;
  };
  const Case cases[] = {
      {quiet(22, 7), 23, 7},
      {quiet(22, 7), 3, 7},
      {quiet(22, 7), 19, 19},
      {quiet(22, 7), 21, 21},
      {quiet(22, 7), 12, 12},
      {quiet(22, 7), 22, 7},
      {quiet(22, 7), 7, 7},
      {quiet(13, 15), 12, 12},
      {quiet(13, 15), 14, 15},
      {quiet(13, 15), 15, 15},
      {quiet(8, 8), 8, 8},
      {quiet(8, 8), 23, 23},
      {NotificationSettings{}, 23, 23},
      {quiet(-5, 40), 23, 23},
      {quiet(-5, 40), 5, 23},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quiet_hours_adjusted(c.hour, c.settings), c.expected)
        << c.settings.quiet_hours_start << "-" << c.settings.quiet_hours_end << " at " << c.hour;
  }
}

// Only the daily hour comes from the settings; the streak warning starts from 21 and the pile-up
// notice from 12. Quiet hours push the daily and pile-up reminders to the end of the window, but
// pull the streak warning back to the hour before it starts.
TEST(NotificationRulesTest, RepeatingRemindersAndTheirHours) {
  NotificationSettings all;
  all.daily_reminder_enabled = all.streak_at_risk_enabled = all.pile_up_enabled = true;
  EXPECT_EQ(repeating_reminders(all),
            (std::vector<RepeatingReminder>{{ReminderKind::daily_reminder, "travik.notif.dailyReminder", 19},
                                            {ReminderKind::streak_at_risk, "travik.notif.streakAtRisk", 21},
                                            {ReminderKind::pile_up, "travik.notif.pileUp", 12}}));
  EXPECT_TRUE(repeating_reminders(NotificationSettings{}).empty());

  struct Case {
    const char* name;
    int daily_hour;
    std::optional<std::pair<int, int>> window;
    // Expected hours in the order the reminders are returned: daily, streak at risk, pile-up.
    std::array<int, 3> hours;
  };
  // The daily hour is clamped first and shifted afterwards: 30 becomes 23, which 22-7 then moves
  // to 7. For the streak warning, 20-7 gives 19 and 21-23 gives 20. Under 0-22 the hour before the
  // start wraps around to 23, while daily 10 and pile-up 12 both move to 22.
  const Case cases[] = {
      {"hour 30 clamps", 30, std::nullopt, {23, 21, 12}},
      {"hour 30 under 22-7", 30, std::pair{22, 7}, {7, 21, 12}},
      {"hour -3 clamps", -3, std::nullopt, {0, 21, 12}},
      {"window 13-15", 14, std::pair{13, 15}, {15, 21, 12}},
      // A window holding 21:00 brings the streak warning forward, not to the next morning.
      {"window 20-7", 19, std::pair{20, 7}, {19, 19, 12}},
      {"window 21-23", 22, std::pair{21, 23}, {23, 20, 12}},
      {"window 0-22", 10, std::pair{0, 22}, {22, 23, 22}},
      {"window 8-8", 8, std::pair{8, 8}, {8, 21, 12}},
  };
  for (const auto& c : cases) {
    NotificationSettings s = all;
    s.daily_reminder_hour = c.daily_hour;
    if (c.window) {
      s.quiet_hours_enabled = true;
      s.quiet_hours_start = c.window->first;
      s.quiet_hours_end = c.window->second;
    }
    const auto reminders = repeating_reminders(s);
    // An ASSERT, because the loop below indexes three reminders.
    ASSERT_EQ(reminders.size(), 3u) << c.name;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(reminders[i].hour, c.hours[i]) << c.name << " #" << i;
  }
}

// "Cards piling up" says nothing while no card waits, or when nobody has
// counted them yet; the other kinds always speak.
TEST(NotificationRulesTest, ThePileUpNoticeNeedsCardsDue) {
  struct Case {
    const char* id;
    std::optional<int64_t> due;
    bool speaks;
  };
  const Case cases[] = {
      {kPileUpId, 0, false},
      {kPileUpId, std::nullopt, false},
      {kPileUpId, 1, true},
      {kPileUpId, 40, true},
      {kDailyReminderId, 0, true},
      {kStreakAtRiskId, std::nullopt, true},
      {"travik.notif.milestone.7", 0, true},
  };
  for (const auto& c : cases) {
    // A count nobody has made is printed as -1, which tells it apart from a real 0 in a failure
    // message.
    EXPECT_EQ(reminder_has_reason(c.id, c.due), c.speaks) << c.id << " " << c.due.value_or(-1);
  }
}

TEST(NotificationRulesTest, Milestones) {
  const NotificationSettings on;
  // The id ends in the day count, so 30 days gives travik.notif.milestone.30 and each milestone
  // has an id of its own.
  for (int64_t days : {7, 30, 100, 200, 365, 500, 1000}) {
    EXPECT_EQ(milestone_notification_id(days, on), "travik.notif.milestone." + QString::number(days));
  }
  // Only exact day counts match: 31 and 364 lie next to milestones and give nothing, and -7 is not
  // taken for 7.
  for (int64_t days : {0, 1, 14, 31, 364, 1001, -7}) EXPECT_EQ(milestone_notification_id(days, on), std::nullopt);
  NotificationSettings off;
  off.milestones_enabled = false;
  EXPECT_EQ(milestone_notification_id(200, off), std::nullopt);
}

}  // namespace
}  // namespace travik::system
