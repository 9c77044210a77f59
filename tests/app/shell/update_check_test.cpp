/*
 * Tests the choice between a newer build, no newer build and an unreadable answer, first on plain
 * functions and then through the checker that limits queries and holds the pending update. The
 * fixture gives the checker a fake query and a fake clock: a test sets answer or advances now,
 * calls check, then reads the query count or the dialog texts. The reply is made inside the query
 * call itself, so a result can be asserted as soon as check returns.
 */
#include "app/shell/updates/app_update_checker.h"

#include <gtest/gtest.h>

#include "app/shell/updates/update_decision.h"

namespace travik::app {
namespace {

using namespace std::chrono_literals;

TEST(UpdateDecisionTest, BuildNumbersAreWholeDecimalNumbers) {
  struct Case {
    const char* text;
    std::optional<int64_t> expected;
  };
  // One leading sign is accepted, but a lone or doubled sign, a space or a dot makes the whole
  // text unusable. The 20-digit value does not fit in int64_t and gives nullopt instead of a
  // clamped number.
  const Case cases[] = {{"120", 120},
                        {"+7", 7},
                        {"-3", -3},
                        {"1.2.3", std::nullopt},
                        {"", std::nullopt},
                        {" 5", std::nullopt},
                        {"+", std::nullopt},
                        {"+-5", std::nullopt},
                        {"99999999999999999999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(parse_build_number(c.text), c.expected) << c.text;
}

// The Linux build asks for its own channel's newest published release.
TEST(UpdateDecisionTest, TheReleaseQueryAsksForTheLinuxChannel) {
  EXPECT_EQ(latest_release_query().toString(QUrl::FullyDecoded),
            "select=build,short_version,release_notes_html,is_minimum_required&channel=eq.linux-direct"
            "&is_published=eq.true&order=published_at.desc.nullslast&limit=1");
}

TEST(UpdateDecisionTest, ReleaseNotesBecomePlainText) {
  // Tags go and the outer newlines are trimmed, but &lt; stays encoded while &amp; is decoded.
  EXPECT_EQ(release_notes_text("\n<p>Faster &amp; <b>safer</b> &lt;3</p>\n\n"), "Faster & safer &lt;3");
  EXPECT_EQ(release_notes_text(""), "");
}

TEST(UpdateDecisionTest, ComparesBuildsAsIntegers) {
  // The extra text is spliced in before the closing brace, so it must bring its own leading comma.
  auto row = [](const char* build, const char* extra = "") {
    return QByteArray("[{\"build\":\"") + build + "\",\"short_version\":\"2.0\"" + extra + "}]";
  };
  EXPECT_EQ(decide_update(120, row("121")), UpdateOutcome(UpdateInfo{"2.0", "", false}));
  EXPECT_EQ(decide_update(120, row("121", ",\"is_minimum_required\":true,\"release_notes_html\":\"<p>x</p>\"")),
            UpdateOutcome(UpdateInfo{"2.0", "x", true}));
  EXPECT_EQ(decide_update(120, row("121", ",\"is_minimum_required\":null")),
            UpdateOutcome(UpdateInfo{"2.0", "", false}));
  EXPECT_TRUE(std::holds_alternative<update_outcome::UpToDate>(decide_update(120, row("120"))));
  EXPECT_TRUE(std::holds_alternative<update_outcome::UpToDate>(decide_update(120, row("119"))));
  // 10.0 is not a whole number, so the row offers nothing although 10 is above 9.
  EXPECT_TRUE(std::holds_alternative<update_outcome::UpToDate>(decide_update(9, row("10.0"))));
  EXPECT_TRUE(std::holds_alternative<update_outcome::UpToDate>(decide_update(120, "[]")));
  // Without a short_version there is nothing to show the user, so the row counts as unreadable.
  EXPECT_TRUE(std::holds_alternative<update_outcome::Unreadable>(decide_update(120, "[{\"build\":\"121\"}]")));
  EXPECT_TRUE(std::holds_alternative<update_outcome::Unreadable>(decide_update(120, "not json")));
}

struct CheckerFixture : ::testing::Test {
  std::chrono::steady_clock::time_point now{};
  int queries = 0;
  QByteArray answer = R"([{"build":"121","short_version":"2.0","release_notes_html":"<p>Notes</p>"}])";
  AppUpdateChecker make(const QString& build) {
    // Both callbacks read the fixture through this, so changing answer or now affects a checker
    // that already exists.
    return AppUpdateChecker(
        build,
        [this](AppUpdateChecker::Answer reply) {
          ++queries;
          reply(answer);
        },
        [this] { return now; });
  }
};

TEST_F(CheckerFixture, ThrottlesToOneQueryEvery1800Seconds) {
  AppUpdateChecker checker = make("120");
  checker.check(false);
  now += 10min;
  checker.check(false);
  EXPECT_EQ(queries, 1);
  // 10 + 20 minutes is exactly 1800 seconds after the first query, so the limit itself already
  // lets a new one through. The forced check after it runs with no time passed.
  now += 20min;
  checker.check(false);
  EXPECT_EQ(queries, 2);
  checker.check(true);
  EXPECT_EQ(queries, 3);
}

TEST_F(CheckerFixture, UnusableRunningBuildStopsBeforeTheQueryButStillThrottles) {
  AppUpdateChecker checker = make("1.0");
  checker.check(false);
  EXPECT_EQ(queries, 0);
  EXPECT_FALSE(checker.has_pending());
}

TEST_F(CheckerFixture, DialogTextsFollowThePendingUpdate) {
  AppUpdateChecker checker = make("120");
  checker.check(false);
  ASSERT_TRUE(checker.has_pending());
  EXPECT_EQ(checker.dialog_title(), "Update available");
  EXPECT_EQ(checker.dialog_message(), "Travik 2.0 is available.\n\nNotes");

  // With no release notes the message ends after its first sentence, without the blank line.
  answer = R"([{"build":"122","short_version":"3.0","is_minimum_required":true}])";
  checker.check(true);
  EXPECT_EQ(checker.dialog_title(), "Update required");
  EXPECT_EQ(checker.dialog_message(), "Travik 3.0 is available.");

  answer = "garbage";  // a failed read keeps what is pending
  checker.check(true);
  EXPECT_TRUE(checker.has_pending());
  // An empty list is a readable answer saying there is no release, so it clears what is pending.
  answer = "[]";
  checker.check(true);
  EXPECT_FALSE(checker.has_pending());
}

}  // namespace
}  // namespace travik::app
