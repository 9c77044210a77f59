#include "app/shell/reminder_lines.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace travik::app {
namespace {

// The widget's line is the mascot's "refresh" line in the mood of the day
// and streak being written. On 10 March 2025 (day 69) the bank index is
// (69 + 366 * 2025 + the sum of the mood's letters) mod 4: "hopeful" sums
// to 755, index 2; "celebrating" to 1152, index 3.
TEST(MascotWidgetLineTest, SpeaksInTheMoodOfTheSnapshot) {
  QTemporaryDir folder;
  const QString settings = folder.filePath("settings.ini");
  const QDateTime morning(QDate(2025, 3, 10), QTime(10, 0));
  auto line = mascot_widget_line(settings, AppClock::fixed(morning));

  EXPECT_EQ(line(std::nullopt, 0), "I kept your seat warm. It's trunk-shaped now.");
  EXPECT_EQ(line(QString("2025-03-10"), 8), "Streak's looking sharp.");
}

TEST(MascotWidgetLineTest, StepsAwayFromTheLastLinesItGave) {
  QTemporaryDir folder;
  const QDateTime morning(QDate(2025, 3, 10), QTime(10, 0));
  auto line = mascot_widget_line(folder.filePath("settings.ini"), AppClock::fixed(morning));
  const QString first = line(std::nullopt, 0);
  const QString second = line(std::nullopt, 0);
  const QString third = line(std::nullopt, 0);
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_NE(first, third);
}

}  // namespace
}  // namespace travik::app
