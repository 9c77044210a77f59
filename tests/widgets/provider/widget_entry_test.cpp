#include "widgets/provider/widget_entry.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "tests/support/scoped_data_home.h"
#include "widgets/shared/deck_list.h"
#include "widgets/provider/updated_text.h"
#include "widgets/shared/widget_snapshot.h"

namespace travik::widgets {
namespace {

QDateTime at(int day, int hour, int minute = 0) { return QDateTime(QDate(2025, 3, day), QTime(hour, minute)); }

TEST(WidgetMoodTest, MoodTable) {
  struct Case {
    std::optional<QString> reviewed;
    int64_t streak;
    QDateTime date;
    const char* mood;
  };
  const Case cases[] = {
      {std::nullopt, 50, at(10, 12), "hopeful"},
      // Reviewed on the entry day: by streak, then by noon.
      {"2025-03-10", 100, at(10, 8), "buff"},
      {"2025-03-10", 30, at(10, 8), "euphoric"},
      {"2025-03-10", 99, at(10, 8), "euphoric"},
      {"2025-03-10", 7, at(10, 8), "celebrating"},
      {"2025-03-10", 6, at(10, 11, 59), "happy"},
      {"2025-03-10", 6, at(10, 12), "smug"},
      {"2025-03-10", 0, at(10, 8), "happy"},
      // Days away.
      {"2025-03-09", 50, at(10, 5, 59), "sleeping"},
      {"2025-03-09", 50, at(10, 23, 30), "panicking"},
      {"2025-03-08", 50, at(10, 12), "worried"},
      {"2025-03-07", 50, at(10, 12), "angry"},
      {"2025-03-06", 50, at(10, 12), "dead"},
      {"2025-03-05", 50, at(10, 12), "ghost"},
      {"2025-02-08", 50, at(10, 12), "ghost"},
      // A review after the entry day falls under the hour table.
      {"2025-03-11", 3, at(10, 9), "hopeful"},
      // Unparsable days.
      {"", 3, at(10, 12), "hopeful"},
      {"yesterday", 3, at(10, 12), "hopeful"},
      {"2025-3-9", 3, at(10, 12), "hopeful"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mood_for_entry(c.reviewed, c.streak, c.date), c.mood)
        << c.reviewed.value_or("(none)").toStdString() << " " << c.date.toString().toStdString();
  }
}

TEST(WidgetMoodTest, HourBands) {
  const std::pair<int, const char*> bands[] = {
      {0, "sleeping"},     {5, "sleeping"},     {6, "hopeful"},    {9, "hopeful"},    {10, "happy"},    {12, "happy"},
      {13, "watching"},    {14, "watching"},    {15, "worried"},   {16, "worried"},   {17, "judging"},  {18, "judging"},
      {19, "facepressed"}, {20, "facepressed"}, {21, "countdown"}, {22, "countdown"}, {23, "panicking"}};
  for (const auto& [hour, mood] : bands) EXPECT_EQ(mood_for_entry("2025-03-09", 1, at(10, hour)), mood) << hour;
}

TEST(WidgetMoodTest, DaysAreCalendarDaysAcrossDaylightSaving) {
  // Berlin moves its clocks forward in the night to 2025-03-30: the two
  // midnights are 47 hours apart, still two days.
  const QTimeZone berlin("Europe/Berlin");
  ASSERT_TRUE(berlin.isValid());
  const QDateTime entry(QDate(2025, 3, 31), QTime(0, 30), berlin);
  EXPECT_EQ(mood_for_entry("2025-03-29", 5, entry), "worried");
  EXPECT_EQ(mood_for_entry("2025-03-30", 5, entry), "sleeping");
}

TEST(WidgetMoodTest, ImageNames) {
  EXPECT_EQ(mood_image_name("ghost"), "travik-ghost");
  EXPECT_EQ(mood_image_name("facepressed"), "travik-facepressed");
  EXPECT_EQ(mood_image_name("worried"), "travik-worried");
  EXPECT_EQ(mood_image_name("Ghost"), "travik-happy");
  EXPECT_EQ(mood_image_name(""), "travik-happy");
  EXPECT_EQ(mood_image_name("travik-ghost"), "travik-happy");
}

TEST(WidgetEntryTest, NoSnapshotShowsTheSampleFigures) {
  testing::ScopedDataHome home;
  const auto entry = make_entry(at(10, 10, 20), std::nullopt);
  EXPECT_EQ(entry.streak, 14);
  EXPECT_EQ(entry.longest_streak, 14);
  EXPECT_EQ(entry.gems, 210);
  EXPECT_EQ(entry.cards_due, 8);
  EXPECT_EQ(entry.motivational_message, "Your cards are waiting!");
  EXPECT_EQ(entry.mood, "hopeful");
  EXPECT_EQ(entry.mood_icon_name, "travik-hopeful");
  EXPECT_EQ(entry.updated_at, "");
}

TEST(WidgetEntryTest, SnapshotAndDeckChoice) {
  testing::ScopedDataHome home;
  ASSERT_TRUE(store_deck_list({{"bio", "Biology", 12}, {"es", "Spanish", 0}}));
  // A deck chosen with no snapshot yet: its count with the sample streak.
  EXPECT_EQ(make_entry(at(10, 9), QString("bio")).cards_due, 12);
  EXPECT_EQ(make_entry(at(10, 9), QString("bio")).streak, 14);

  ASSERT_FALSE(write_snapshot({40, 7, 3, QString("2025-03-10"), "", "2025-03-10T08:00:00.000Z", 12}));
  struct Case {
    std::optional<QString> deck;
    int64_t due;
  };
  const Case cases[] = {{std::nullopt, 40}, {QString(""), 40},     {QString("bio"), 12},
                        {QString("es"), 0}, {QString("gone"), 40}, {QString("BIO"), 40}};
  for (const auto& c : cases)
    EXPECT_EQ(make_entry(at(10, 9), c.deck).cards_due, c.due) << c.deck.value_or("-").toStdString();

  const auto entry = make_entry(at(10, 9), std::nullopt);
  EXPECT_EQ(entry.streak, 7);
  EXPECT_EQ(entry.longest_streak, 12);  // "Best" is the best streak, not today's
  EXPECT_EQ(entry.gems, 3);
  EXPECT_EQ(entry.motivational_message, "Your cards are waiting!");  // empty message
  EXPECT_EQ(entry.mood, "celebrating");
  EXPECT_EQ(entry.last_review_date, QString("2025-03-10"));
  EXPECT_EQ(entry.updated_at, "2025-03-10T08:00:00.000Z");

  // A learner who never reviewed: the line is passed through.
  ASSERT_FALSE(write_snapshot({40, 0, 3, std::nullopt, "Go on", "u"}));
  EXPECT_EQ(make_entry(at(10, 9), std::nullopt).motivational_message, "Go on");

  // A deck list that no longer decodes: the total.
  ASSERT_TRUE(store_deck_list({}));
  EXPECT_EQ(make_entry(at(10, 9), QString("bio")).cards_due, 40);
}

// The application last ran the day after the last review (a streak of 4
// running, so it wrote yesterday as the last day) and not since: a week
// later the widget reads the streak as lapsed, keeps the best, the mascot
// is the ghost of a learner gone for days, and the line written for the
// running streak gives way to the widget's own.
TEST(WidgetEntryTest, ASnapshotEightDaysAfterTheLastReviewShowsTheStreakLapsed) {
  testing::ScopedDataHome home;
  ASSERT_FALSE(write_snapshot({.due_count = 40,
                               .streak = 4,
                               .gems = 3,
                               .last_review_date = "2025-03-02",
                               .motivational_message = "Keep going",
                               .updated_at = "2025-03-03T09:00:00.000Z",
                               .longest_streak = 4}));
  const auto entry = make_entry(at(10, 10), std::nullopt);
  EXPECT_EQ(entry.streak, 0);
  EXPECT_EQ(entry.longest_streak, 4);
  EXPECT_EQ(entry.mood, "ghost");
  EXPECT_EQ(relative_updated_text(entry.updated_at, QDateTime(QDate(2025, 3, 10), QTime(10, 0), QTimeZone::utc())),
            "7d ago");
  EXPECT_EQ(entry.motivational_message, "Your cards are waiting!");
  // On the evening it was written the streak still ran, and its line with
  // it; the next day neither.
  const struct {
    QDateTime at;
    int64_t streak;
    QString line;
  } days[] = {{at(3, 23), 4, "Keep going"}, {at(4, 9), 0, "Your cards are waiting!"}};
  for (const auto& day : days) {
    const auto later = make_entry(day.at, std::nullopt);
    EXPECT_EQ(later.streak, day.streak) << day.at.toString().toStdString();
    EXPECT_EQ(later.motivational_message, day.line) << day.at.toString().toStdString();
  }
}

}  // namespace
}  // namespace travik::widgets
