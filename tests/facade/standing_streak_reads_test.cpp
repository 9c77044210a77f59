// Every read a screen takes its streak from (the home screen and the top
// bar, Insights, the widgets through the home screen, the mascot's lines)
// shows a lapsed streak as lapsed, and a standing one as it stands.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/clock/wall_clock.h"
#include "core/store/types/calendar.h"
#include "tests/support/facade_fixture.h"

namespace travik::facade {
namespace {

class StandingStreakReadsTest : public testing::FacadeTest {
 protected:
  // A streak of 5 whose last day lies `days_ago` local days back.
  void streak_of_five(int days_ago) {
    const CivilDate last = civil_from_days(days_from_civil(system_clock()->local_now().date) - days_ago);
    exec(
        fmt::format("DELETE FROM user_stats; INSERT INTO user_stats (user_id, streak, gems, last_review_date, "
                    "longest_streak) VALUES ('local', 5, 40, '{}', 9)",
                    format_date(last)));
  }

  struct Reads {
    int32_t dashboard, dashboard_critical, user_stats;
    bool mascot_at_risk;
  };
  Reads read() {
    const std::string today = format_date(system_clock()->local_now().date);
    return Reads{db_->get_dashboard_data("local")->stats.streak, db_->get_dashboard_critical("local")->stats.streak,
                 db_->get_user_stats("local")->streak,
                 db_->get_mascot_state_v2({"local", 12, today, "", ""})->streak_at_risk};
  }
};

TEST_F(StandingStreakReadsTest, ALapsedStreakReadsZeroEverywhereAndAStandingOneAsStored) {
  struct Case {
    int days_ago;
    int32_t shown;
  };
  for (const Case& c : {Case{6, 0}, Case{2, 0}, Case{1, 5}}) {
    SCOPED_TRACE(c.days_ago);
    streak_of_five(c.days_ago);
    const Reads reads = read();
    EXPECT_EQ(reads.dashboard, c.shown);
    EXPECT_EQ(reads.dashboard_critical, c.shown);
    EXPECT_EQ(reads.user_stats, c.shown);
    // The mascot warns of a streak at risk only while there is one.
    EXPECT_EQ(reads.mascot_at_risk, c.shown > 0);
    // The longest streak and the gems are not the streak's to lose.
    EXPECT_EQ(db_->get_user_stats("local")->longest_streak, 9);
    EXPECT_EQ(db_->get_user_stats("local")->gems, 40);
  }
}

}  // namespace
}  // namespace travik::facade
