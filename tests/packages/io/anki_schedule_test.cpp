/*
 * Checks how the scheduling fields of an Anki card become ScheduleData. Each test makes a card
 * with the helper, changes the fields it is about and calls build_schedule_data_with_today with
 * the collection's creation day and a fixed current date. Passing the date in keeps the results
 * independent of the clock.
 */
#include "core/packages/anki_schedule.h"

#include <gtest/gtest.h>

namespace travik::packages {
namespace {

AnkiCard card(int type, int queue, std::int64_t due) {
  AnkiCard c;
  c.card_type = type;
  c.queue = queue;
  c.due = due;
  return c;
}

const std::string kToday = "2026-03-04";

TEST(AnkiSchedule, NewCard) {
  auto data = build_schedule_data_with_today(card(0, 0, 5), 19000, kToday);
  ScheduleData expected;
  expected.card_state = "new";
  expected.due_date = kToday;
  EXPECT_EQ(data, expected);
}

TEST(AnkiSchedule, ReviewDueDays) {
  // Review cards count due in days from the creation day: 19000 + 100 is day 19100, 2022-04-18.
  // Without a creation day, or with a due that is zero, negative or too large, today is used.
  EXPECT_EQ(build_schedule_data_with_today(card(2, 2, 100), 19000, kToday).due_date, "2022-04-18");
  EXPECT_EQ(build_schedule_data_with_today(card(2, 2, 100), 0, kToday).due_date, kToday);
  EXPECT_EQ(build_schedule_data_with_today(card(2, 2, 0), 19000, kToday).due_date, kToday);
  EXPECT_EQ(build_schedule_data_with_today(card(2, 2, -4), 19000, kToday).due_date, kToday);
  EXPECT_EQ(build_schedule_data_with_today(card(2, 2, INT64_MAX), 19000, kToday).due_date, kToday);
}

TEST(AnkiSchedule, LearningCards) {
  AnkiCard learning = card(1, 1, 1714552200);
  // The last three digits are the steps left, so 2002 gives 2.
  learning.left = 2002;
  auto data = build_schedule_data_with_today(learning, 19000, kToday);
  EXPECT_EQ(data.card_state, "learning");
  EXPECT_EQ(data.due_date, kToday);
  EXPECT_EQ(data.due_timestamp, "2024-05-01T08:30:00.000Z");
  EXPECT_EQ(data.remaining_steps, 2);
  EXPECT_FALSE(build_schedule_data_with_today(card(3, 3, 19000), 19000, kToday).due_timestamp.has_value());
  EXPECT_EQ(build_schedule_data_with_today(card(3, 3, 19000), 19000, kToday).card_state, "relearning");
  // A due of 1000000000 lies in 2001 and gives no timestamp, even in the learning queue.
  EXPECT_FALSE(build_schedule_data_with_today(card(1, 1, 1000000000), 19000, kToday).due_timestamp.has_value());
}

TEST(AnkiSchedule, EaseIntervalStateAndSuspension) {
  struct Case {
    int factor;
    double ease;
  };
  // The factor is in thousandths; zero and negative values fall back to 2.5.
  for (auto [factor, ease] : {Case{2500, 2.5}, Case{1300, 1.3}, Case{-1, 2.5}, Case{0, 2.5}}) {
    AnkiCard c = card(2, 2, 1);
    c.factor = factor;
    EXPECT_DOUBLE_EQ(build_schedule_data_with_today(c, 1, kToday).ease_factor, ease) << factor;
  }
  AnkiCard c = card(1, 1, 0);
  // A negative interval becomes 0 days.
  c.ivl = -600;
  EXPECT_EQ(build_schedule_data_with_today(c, 1, kToday).interval, 0);
  // Any of these negative queues means suspended, whatever the card type.
  for (int queue : {-1, -2, -3}) EXPECT_TRUE(build_schedule_data_with_today(card(2, queue, 1), 1, kToday).suspended);
  EXPECT_FALSE(build_schedule_data_with_today(card(2, 0, 1), 1, kToday).suspended);
  EXPECT_EQ(build_schedule_data_with_today(card(7, 0, 1), 1, kToday).card_state, "new");
  EXPECT_EQ(build_schedule_data_with_today(card(-1, 0, 1), 1, kToday).card_state, "new");
}

TEST(AnkiSchedule, LastReviewFromCardData) {
  // Only a whole number that fits counts as a time. Minus one is valid, one second before 1970;
  // fractions, strings and overflowing numbers give no last review.
  std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {R"({"lrt":1714552200})", "2024-05-01T08:30:00.000Z"},
      {R"({"lrt":-1})", "1969-12-31T23:59:59.000Z"},
      {R"({"lrt":1.5})", std::nullopt},
      {R"({"pos":3})", std::nullopt},
      {"", std::nullopt},
      {"not json", std::nullopt},
      {R"({"lrt":"5"})", std::nullopt},
      {R"({"lrt":99999999999999999999})", std::nullopt}};
  for (const auto& [data, expected] : cases) {
    AnkiCard c = card(2, 2, 1);
    c.data = data;
    EXPECT_EQ(build_schedule_data_with_today(c, 1, kToday).last_review, expected) << data;
  }
}

}  // namespace
}  // namespace travik::packages
