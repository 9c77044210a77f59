/*
 * Checks how a background image is chosen by name and how moods map to colours and image scale.
 * Day art comes first, seasonal before plain, and mood art is the fallback. The choice asks a
 * callback whether a name exists, so the tests pass a set of names or a recorder and need no image
 * files.
 */
#include "widgets/provider/widget_art.h"

#include <gtest/gtest.h>

#include <QSet>

namespace travik::widgets {
namespace {

ImageExists catalogue(QSet<QString> names) {
  // The set moves into the lambda, so the returned callback owns its names and stays valid after
  // this function returns.
  return [names = std::move(names)](const QString& name) { return names.contains(name); };
}

TEST(WidgetArtTest, Seasons) {
  // The dates sit on the edges of seasons, which change on the first of a month: 28 February is
  // winter, 1 March is spring.
  const std::pair<QDate, const char*> cases[] = {{QDate(2025, 1, 1), "winter"},   {QDate(2025, 2, 28), "winter"},
                                                 {QDate(2025, 3, 1), "spring"},   {QDate(2025, 5, 31), "spring"},
                                                 {QDate(2025, 8, 31), "summer"},  {QDate(2025, 9, 1), "autumn"},
                                                 {QDate(2025, 11, 30), "autumn"}, {QDate(2025, 12, 1), "winter"}};
  for (const auto& [date, season] : cases) EXPECT_EQ(season_name(date), season) << date.toString().toStdString();
}

TEST(WidgetArtTest, DayArtFallsThroughSeasonPlainAndMoodArt) {
  const QDateTime april(QDate(2025, 4, 10), QTime(9, 0));
  const QString today = "2025-04-10";
  struct Case {
    const char* name;
    int64_t streak;
    const char* mood;
    std::optional<QString> reviewed;
    QSet<QString> images;
    std::optional<QString> expected;
  };
  // Spring art exists here for day 07 alone, so days 01 and 30 show the step down to plain art.
  // Each mood listed has a single variant, which the search finds wherever it starts.
  const QSet<QString> all = {"widget-spring-day-07", "widget-day-07", "widget-mood-celebrating-1",
                             "widget-day-01",        "widget-day-30", "widget-mood-happy-3",
                             "widget-mood-worried-2"};
  // Day numbers run from 01 to 30 and then start over: a streak of 31 gives 01, and 60 gives 30,
  // not 00. Day art also needs a streak above 0, a review on the entry's own day and a mood that
  // takes it; otherwise the mood art is used directly.
  const Case cases[] = {
      {"seasonal first", 7, "celebrating", today, all, QString("widget-spring-day-07")},
      {"then plain", 7, "celebrating", today, {"widget-day-07", "widget-mood-celebrating-1"}, QString("widget-day-07")},
      {"then mood art", 7, "celebrating", today, {"widget-mood-celebrating-1"}, QString("widget-mood-celebrating-1")},
      {"then nothing", 7, "celebrating", today, {}, std::nullopt},
      {"streak 31 is day 01", 31, "euphoric", today, all, QString("widget-day-01")},
      {"streak 60 is day 30", 60, "euphoric", today, all, QString("widget-day-30")},
      {"streak 0 never day art", 0, "happy", today, all, QString("widget-mood-happy-3")},
      {"yesterday's review", 7, "worried", QString("2025-04-09"), all, QString("widget-mood-worried-2")},
      {"no review", 7, "happy", std::nullopt, all, QString("widget-mood-happy-3")},
      {"empty review day", 7, "happy", QString(""), all, QString("widget-mood-happy-3")},
      {"not a day-art mood", 7, "worried", today, all, QString("widget-mood-worried-2")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(day_art_background_name(c.streak, c.mood, c.reviewed, april, catalogue(c.images)), c.expected) << c.name;
  }
}

TEST(WidgetArtTest, MoodArtVariantMovesWithHourAndDay) {
  // Day 35 of the year (4 February) at 00:xx starts at variant 6.
  QStringList tried;
  const ImageExists record = [&](const QString& name) {
    // Keeps what follows the last dash, which is the variant number.
    tried << name.section('-', -1);
    // Refusing each name drives the search through all ten variants, so the list shows both the
    // starting point and the wrap from 10 to 1.
    return false;
  };
  EXPECT_EQ(mood_background_name("sad", QDateTime(QDate(2025, 2, 4), QTime(0, 40)), record), std::nullopt);
  EXPECT_EQ(tried, QStringList({"6", "7", "8", "9", "10", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(mood_background_name("sad", QDateTime(QDate(2025, 2, 4), QTime(1, 0)), catalogue({"widget-mood-sad-7"})),
            QString("widget-mood-sad-7"));
  // A mood with a single variant still finds it.
  EXPECT_EQ(mood_background_name("sad", QDateTime(QDate(2025, 2, 4), QTime(0, 0)), catalogue({"widget-mood-sad-2"})),
            QString("widget-mood-sad-2"));
}

TEST(WidgetArtTest, MoodColours) {
  const auto same = [](const QColor& c, double r, double g, double b) {
    // QColor keeps its channels as 16-bit integers, so 0.55 does not come back exactly and needs a
    // tolerance.
    return std::abs(c.redF() - r) < 1e-3 && std::abs(c.greenF() - g) < 1e-3 && std::abs(c.blueF() - b) < 1e-3;
  };
  EXPECT_TRUE(same(mood_tint("happy"), 0.55, 0.64, 0.72));
  EXPECT_TRUE(same(mood_glow("happy"), 0.78, 0.80, 0.92));
  // An unknown mood gets the same tint as "happy".
  EXPECT_TRUE(same(mood_tint("nonsense"), 0.55, 0.64, 0.72));
  EXPECT_TRUE(same(mood_tint("proud"), 1.0, 0.84, 0.0));
  EXPECT_TRUE(same(mood_glow("proud"), 1.0, 0.97, 0.55));
  EXPECT_TRUE(same(mood_tint("sleeping"), 0.63, 0.68, 0.73));
  EXPECT_TRUE(same(mood_glow("sleeping"), 0.78, 0.80, 0.92));  // tint of its own, default glow
  EXPECT_TRUE(same(mood_tint("watching"), 0.98, 0.80, 0.42));
  // The scale is looked up by image name, with its "travik-" prefix, not by the bare mood as the
  // colours are.
  EXPECT_EQ(mood_image_scale("travik-euphoric"), 0.729);
  EXPECT_EQ(mood_image_scale("travik-panicking"), 0.729);
  EXPECT_EQ(mood_image_scale("travik-happy"), 1.0);
}

}  // namespace
}  // namespace travik::widgets
