// When the add-widget prompt is offered, and that it is offered once.
#include "app/system/add_widget_prompt.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/scoped_data_home.h"
#include "widgets/shared/widget_placements.h"

namespace travik::system {
namespace {

// The day the snapshots were written, and the prompt asks.
const QDate kToday(2025, 3, 10);

// The last day defaults to the day the prompt asks, which keeps the streak alive. A case passes an
// older day to make it lapse.
widgets::WidgetSnapshot streak_of(int64_t streak, const QString& last_day = "2025-03-10") {
  return {.due_count = 4,
          .streak = streak,
          .gems = 10,
          .last_review_date = last_day,
          .motivational_message = "Go",
          .updated_at = "2025-03-10T08:00:00.000Z"};
}

struct PromptFixture : ::testing::Test {
  // Declared before the settings, whose file lies in it, so the folder exists first and is removed
  // last.
  QTemporaryDir dir;
  QSettings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
  int reads = 0;
  // Returns a reader and not the facts themselves, so `reads` counts how often the code under test
  // really asked for them. The reader points back at the fixture and must not outlive it.
  WidgetPromptFactsReader facts(std::optional<widgets::WidgetSnapshot> snapshot, bool placed) {
    return [this, snapshot, placed] {
      ++reads;
      return WidgetPromptFacts{snapshot, placed, kToday};
    };
  }
};

TEST_F(PromptFixture, OfferedOnlyOverAStreakOfTwoWithNoWidgetPlaced) {
  struct Case {
    const char* name;
    std::optional<widgets::WidgetSnapshot> snapshot;
    bool placed;
    bool offered;
  };
  const Case cases[] = {
      {"streak 2, no widget", streak_of(2), false, true},
      {"streak 40, no widget", streak_of(40), false, true},
      {"streak 1", streak_of(1), false, false},
      {"streak 0", streak_of(0), false, false},
      {"no snapshot yet", std::nullopt, false, false},
      {"a widget already placed", streak_of(5), true, false},
      // Written a week ago and lapsed since: no streak to keep.
      {"streak 5, last studied a week ago", streak_of(5, "2025-03-03"), false, false},
  };
  for (const auto& c : cases) {
    // Wipes the shown flag left by an offered case; otherwise it would decide the next case
    // instead of the snapshot.
    settings.clear();
    EXPECT_EQ(should_present_add_widget_prompt(settings, facts(c.snapshot, c.placed)), c.offered) << c.name;
    // Only an offer marks it: a refusal leaves the question open.
    EXPECT_EQ(settings.value(kWidgetPromptShownKey, false).toBool(), c.offered) << c.name;
  }
}

// A refusal for a streak of 1 leaves the question open, so the streak of 2 is offered. The streak
// of 3 is then refused by the flag alone, and the count of reads stays at 2.
TEST_F(PromptFixture, OfferedOnceAndNeverAfterBeingDeclined) {
  EXPECT_FALSE(should_present_add_widget_prompt(settings, facts(streak_of(1), false)));
  EXPECT_TRUE(should_present_add_widget_prompt(settings, facts(streak_of(2), false)));
  EXPECT_FALSE(should_present_add_widget_prompt(settings, facts(streak_of(3), false)));
  EXPECT_EQ(reads, 2) << "the flag answers without reading the shared folder";

  decline_add_widget_prompt(settings);
  // With the shown flag gone, only the recorded decline can refuse the prompt. It too answers
  // before the facts are read.
  settings.remove(kWidgetPromptShownKey);
  EXPECT_FALSE(should_present_add_widget_prompt(settings, facts(streak_of(3), false)));
  EXPECT_EQ(reads, 2);
}

TEST(WidgetPromptFactsTest, ReadFromTheSharedWidgetFolder) {
  testing::ScopedDataHome home;
  const app::AppClock clock = app::AppClock::fixed(QDateTime(kToday, QTime(12, 0)));
  // With nothing written yet there is no snapshot, which must read as absent and not as a streak
  // of 0.
  EXPECT_FALSE(read_widget_prompt_facts(clock).snapshot);
  // The writers return an error, so false means the write succeeded.
  ASSERT_FALSE(widgets::write_snapshot(streak_of(3)));
  ASSERT_FALSE(widgets::write_placements({{"TravikWidget", "small", "", {40, 40}}}));
  const auto facts = read_widget_prompt_facts(clock);
  ASSERT_TRUE(facts.snapshot);
  EXPECT_EQ(facts.snapshot->streak, 3);
  EXPECT_TRUE(facts.widget_placed);
  EXPECT_EQ(facts.today, kToday);
}

}  // namespace
}  // namespace travik::system
