// The celebrations between the rules and the screen: what was shown is
// kept per user in the settings file and, for one screen's life, in the
// tracker; a streak update's celebration waits until it is consumed.
#include "app/features/dashboard/celebration_tracker.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace travik::features::dashboard {
namespace {

constexpr char kToday[] = "2024-05-10";

struct CelebrationTrackerTest : ::testing::Test {
  QString kind(CelebrationTracker& tracker, const std::string& user, int days_away, const DashboardStats& stats = {}) {
    return tracker.check(settings, user, kToday, stats, true, days_away, false)["kind"].toString();
  }
  QTemporaryDir dir;
  QString settings = dir.filePath("settings.ini");
};

TEST_F(CelebrationTrackerTest, AWelcomeBackShowsOncePerUserAndGapAcrossScreens) {
  CelebrationTracker screen;
  const QVariantMap first = screen.check(settings, "ana", kToday, {}, true, 4, false);
  EXPECT_EQ(first["kind"].toString(), "welcomeBack");
  EXPECT_EQ(first["days"].toLongLong(), 4);
  EXPECT_EQ(QSettings(settings, QSettings::IniFormat).value("mascot.lastComebackForGap.ana").toLongLong(), 4);
  // The same screen shows it once, even for a longer gap.
  EXPECT_EQ(kind(screen, "ana", 6), "none");

  CelebrationTracker later;
  EXPECT_EQ(kind(later, "ana", 4), "none");        // remembered in the settings
  EXPECT_EQ(kind(later, "bo", 4), "welcomeBack");  // another user's own memory
  CelebrationTracker longer;
  EXPECT_EQ(kind(longer, "ana", 6), "welcomeBack");
}

TEST_F(CelebrationTrackerTest, APerfectDayShowsOnceADayAndTheLevelIsSeededFirst) {
  DashboardStats done;
  done.studied_today = 12;
  done.total_due = 0;
  done.gems = 250;
  CelebrationTracker screen;
  const QVariantMap perfect = screen.check(settings, "ana", kToday, done, true, 0, false);
  EXPECT_EQ(perfect["kind"].toString(), "perfectDay");
  EXPECT_EQ(perfect["cards"].toLongLong(), 12);
  CelebrationTracker later;
  EXPECT_EQ(kind(later, "ana", 0, done), "none");
  done.gems = 420;  // level 2 was seeded with the perfect day: 4 - 2 levels, 100 gems each
  const QVariantMap level = later.check(settings, "ana", kToday, done, true, 0, false);
  EXPECT_EQ(level["kind"].toString(), "levelUp");
  EXPECT_EQ(level["bonusGems"].toLongLong(), 200);
}

TEST_F(CelebrationTrackerTest, AStreakCelebrationWaitsUntilConsumed) {
  CelebrationTracker tracker;
  EXPECT_FALSE(tracker.consume_streak());
  tracker.publish_streak(true, 30, 31);
  const QVariantMap waiting = tracker.streak_celebration();
  EXPECT_TRUE(waiting["freezeUsed"].toBool());
  EXPECT_EQ(waiting["milestone"].toLongLong(), 30);
  EXPECT_EQ(waiting["streak"].toLongLong(), 31);
  EXPECT_EQ(waiting["bonusGems"].toLongLong(), 100);  // the 30-day milestone's bonus
  EXPECT_TRUE(tracker.consume_streak());
  EXPECT_TRUE(tracker.streak_celebration().isEmpty());
  EXPECT_FALSE(tracker.consume_streak());
}

}  // namespace
}  // namespace travik::features::dashboard
