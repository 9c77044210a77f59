/*
 * Checks the rules behind the onboarding screens: the daily card pace, the wording of each step,
 * and the numbers for the drawings. The functions work from their arguments alone, except that
 * test dates also depend on the local time zone, which is why those tests share a fixture that
 * fixes it. A picked day travels as text: test_date_value turns it into a UTC instant, and
 * cards_per_day reads that back and counts calendar days from the given now. The remaining tests
 * compare texts and coordinates with fixed values, so a change of wording or shape has to be made
 * here too.
 */
#include "app/features/onboarding/onboarding_rules.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "tests/support/time_zone.h"

namespace travik::features::onboarding {
namespace {

using sharing::OtherSubject;
using sharing::SubjectId;

// Mid-morning in New York (UTC-5 in January).
const QDateTime kNow(QDate(2026, 1, 10), QTime(14, 0), Qt::UTC);

struct PacingTest : ::testing::Test {
  // Local noon becomes a different UTC instant in each zone, so without a fixed zone the expected
  // texts would depend on the machine.
  testing::ScopedTimeZone zone{"America/New_York"};
  // Builds the date through test_date_value, so every pacing case also covers the way from a
  // picked day to text and back.
  std::optional<int> pace(int days_ahead, int cards) const {
    return cards_per_day(IntentType::test_date, test_date_value(QDate(2026, 1, 10).addDays(days_ahead)), cards, kNow);
  }
};

TEST_F(PacingTest, ATestDateSpreadsTheCardsOverItsCalendarDays) {
  // ceil(cards / max(days, 7)): 50/7 = 7.1 -> 8, 50/8 = 6.25 -> 7, 50/24 = 2.08 -> 3.
  const struct {
    // The floor of 7 days also covers today and dates already past: 0 and -3 both give 8. Rounding
    // goes up, so 50 cards in 49 days still need 2 a day and only day 50 brings it to 1, while 300
    // / 10 is exactly 30.
    int days, cards, per_day;
  } cases[] = {{0, 50, 8},  {3, 50, 8},  {5, 50, 8},  {7, 50, 8},   {8, 50, 7},  {10, 50, 5},
               {14, 50, 4}, {16, 50, 4}, {17, 50, 3}, {24, 50, 3},  {25, 50, 2}, {30, 50, 2},
               {49, 50, 2}, {50, 50, 1}, {-3, 50, 8}, {10, 300, 30}};
  for (const auto& c : cases) EXPECT_EQ(pace(c.days, c.cards), c.per_day) << c.days << " days, " << c.cards;
}

TEST_F(PacingTest, NoEstimateWithoutAReadableTestDate) {
  // The text is a readable date, but the intent type decides: free text is not taken as a test
  // date.
  EXPECT_EQ(cards_per_day(IntentType::free_text, QString("2026-02-01T17:00:00Z"), 50, kNow), std::nullopt);
  EXPECT_EQ(cards_per_day(IntentType::test_date, std::nullopt, 50, kNow), std::nullopt);
  EXPECT_EQ(cards_per_day(IntentType::test_date, QString("next Friday"), 50, kNow), std::nullopt);
  // This one has no zone marker, so it names no definite instant and gives no estimate.
  EXPECT_EQ(cards_per_day(IntentType::test_date, QString("2026-02-01T12:00:00"), 50, kNow), std::nullopt);
}

TEST_F(PacingTest, APickedDayIsLocalNoonInUtc) {
  // New York is five hours behind UTC in January, so noon is 17:00Z. Reading it back in the same
  // zone must return the same day.
  EXPECT_EQ(test_date_value(QDate(2026, 1, 15)), "2026-01-15T17:00:00Z");
  EXPECT_EQ(test_date_day("2026-01-15T17:00:00Z"), QDate(2026, 1, 15));
}

TEST(OnboardingRulesTest, StepAndDownloadTexts) {
  // Steps are counted from 0 in code and from 1 on screen, so index 2 of 3 is the last step.
  EXPECT_EQ(step_caption(0, 5), "STEP 1 OF 5");
  EXPECT_EQ(step_accessible_label(2, 3), "Step 3 of 3");
  const struct {
    // Fractions are rounded down, so 0.999 shows 99 and 100 appears only when the download is
    // complete. Values outside 0 to 1 are clamped.
    double fraction;
    int percent;
  } cases[] = {{0.999, 99}, {0.9, 90}, {0.42, 42}, {1.0, 100}, {-0.5, 0}, {0, 0}, {1.7, 100}};
  for (const auto& c : cases) EXPECT_EQ(percent_of(c.fraction), c.percent) << c.fraction;
  EXPECT_EQ(progress_bar_value(42, "Spanish"), "42 percent complete, Spanish starter deck");
  EXPECT_EQ(percentage_value(99, "MCAT"), "99 percent complete, downloading MCAT starter deck");
}

TEST(OnboardingRulesTest, BackupStatusFollowsSignInThenSyncPhase) {
  const struct {
    bool signed_in;
    const char* phase;
    const char* text;
  } cases[] = {
      {false, "complete", "Working offline \u2014 your decks live on this device."},
      {true, "idle", "Preparing your backup\u2026"},
      {true, "startingBackup", "Backing up your decks\u2026"},
      {true, "uploading", "Backing up your decks\u2026"},
      {true, "complete", "Backed up to your account."},
      {true, "linkedExisting", "Linked to your account."},
      {true, "failedOffline", "Backup will resume when you reconnect."},
      {true, "failed", "Backup will resume when you reconnect."},
  };
  for (const auto& c : cases) EXPECT_EQ(backup_status(c.signed_in, c.phase).text, c.text) << c.phase;
}

TEST(OnboardingRulesTest, OnlyDecksThatCannotExistYetAreUnavailable) {
  for (const char* code : {"deck_file_missing", "manifest_not_published", "no_curated_deck_for_other"}) {
    EXPECT_EQ(failure_variant(code), "unavailable") << code;
  }
  // Any code outside the three above counts as an error, and so does an empty one.
  for (const char* code : {"manifest_fetch_failed", "sha256_mismatch", "timeout", ""}) {
    EXPECT_EQ(failure_variant(code), "error") << code;
  }
}

TEST(OnboardingRulesTest, GoalQuestionBySubject) {
  EXPECT_EQ(goal_question(SubjectChoice(SubjectId::jlpt)).title, "When is your test?");
  EXPECT_EQ(goal_question(SubjectChoice(SubjectId::mcat)).kind, "testDate");
  EXPECT_EQ(goal_question(SubjectChoice(SubjectId::japanese)).title, "What's your target proficiency?");
  EXPECT_EQ(goal_question(SubjectChoice(SubjectId::spanish)).kind, "proficiency");
  EXPECT_EQ(goal_question(SubjectChoice(OtherSubject{"  Piano "})).title, "Tell us your goal");
  // Before a subject is chosen the question is the same free-text one that a typed-in subject
  // gets.
  EXPECT_EQ(goal_question(std::nullopt).kind, "freeText");
  // The checks sit on both sides of each edge: the warning runs from 238 to 279, and 280 is
  // already danger.
  EXPECT_EQ(counter_level(237), "muted");
  EXPECT_EQ(counter_level(238), "warning");
  EXPECT_EQ(counter_level(279), "warning");
  EXPECT_EQ(counter_level(280), "danger");
}

TEST(OnboardingRulesTest, PlanTexts) {
  EXPECT_EQ(plan_title(QString("Spanish")), "Your Spanish plan is ready");
  EXPECT_EQ(plan_title(std::nullopt), "You're ready to start");
  // The text uses the most that is known: the pace if there is one, otherwise the fact that a deck
  // is installed, otherwise a general sentence. The 300 is not shown in any of them.
  EXPECT_EQ(plan_body(12, 300),
            "About 12 cards a day keeps you on pace. Travik picks which ones \u2014 you just show up.");
  EXPECT_EQ(plan_body(std::nullopt, 300),
            "Your starter deck is installed and scheduled. Travik picks which cards to show \u2014 you just show up.");
  EXPECT_EQ(plan_body(std::nullopt, std::nullopt),
            "That's the whole app. Travik picks which cards to show and when \u2014 you just show up.");
}

// The expected coordinates are rounded to two decimals, hence the tolerance of 0.01.
void expect_near(const QPointF& point, double x, double y) {
  EXPECT_NEAR(point.x(), x, 0.01);
  EXPECT_NEAR(point.y(), y, 0.01);
}

TEST(OnboardingRulesTest, ForgettingCurvesOnA288By78Chart) {
  // 78 * 0.92 * (1 - e^-1.6) = 57.27 at the middle; (1 - e^-3.2) gives 68.83 at the end.
  const QList<QPointF> plain = curve_without_reviews(288, 78);
  // 41 points make 40 equal steps, so index 20 lies at half the width, 144. The y axis points
  // down: 0 is the top of the chart, and a growing y means more is forgotten.
  ASSERT_EQ(plain.size(), 41);
  expect_near(plain[0], 0, 0);
  expect_near(plain[20], 144, 57.27);
  expect_near(plain[40], 288, 68.83);
  // With reviews: 14 points a stretch and a jump up after each of the first four.
  const QList<QPointF> reviewed = curve_with_reviews(288, 78);
  // One starting point, five stretches of 14 and four jumps make 1 + 70 + 4 = 75. The stretches
  // therefore end at 14, 29, 44, 59 and 74.
  ASSERT_EQ(reviewed.size(), 75);
  // The first review comes at 0.22 * 288 = 63.36. The next point has the same x and y = 0, which
  // draws the jump as a vertical line.
  expect_near(reviewed[14], 63.36, 67.47);
  expect_near(reviewed[15], 63.36, 0);
  // Each later stretch ends higher on the chart than the one before, from 67.47 up to 14.17, as
  // forgetting slows with every review.
  EXPECT_NEAR(reviewed[29].y(), 59.41, 0.01);
  EXPECT_NEAR(reviewed[44].y(), 51.16, 0.01);
  EXPECT_NEAR(reviewed[59].y(), 37.80, 0.01);
  expect_near(reviewed[74], 288, 14.17);
}

TEST(OnboardingRulesTest, TourDrawingsGeometry) {
  EXPECT_NEAR(heatmap_opacity(0, 0), 0.08, 0.001);
  EXPECT_NEAR(heatmap_opacity(1, 0), 0.663, 0.001);
  EXPECT_NEAR(heatmap_opacity(2, 0), 0.413, 0.001);
  EXPECT_NEAR(heatmap_opacity(0, 1), 0.33, 0.001);
  // Ten columns further on, the shade in this row is the same again.
  EXPECT_DOUBLE_EQ(heatmap_opacity(13, 1), heatmap_opacity(3, 1));
  // The panel is at most 320 wide and otherwise takes the width it is given.
  EXPECT_DOUBLE_EQ(mock_panel_width(400), 320);
  EXPECT_DOUBLE_EQ(mock_panel_width(300), 300);
  EXPECT_EQ(feedback_mail_url("help@travik.app"), "mailto:help@travik.app?subject=Travik%20feedback");
  // An address has to be a plain one. A "?" would start a query of its own in front of the
  // subject, and spaces, line ends or a missing "@" do not belong in one; each of these gives an
  // empty link.
  for (const char* address : {"", "help", "help@travik.app?cc=x@y.z", "a b@travik.app", "help@travik.app\n"}) {
    EXPECT_EQ(feedback_mail_url(address), "") << address;
  }
  EXPECT_EQ(star_label(1), "1 star");
  EXPECT_EQ(star_label(2), "2 stars");
}

}  // namespace
}  // namespace travik::features::onboarding
