// Two accounts take turns on one computer (one settings file): the Friends
// tab shows each who moved since that account's own last visit, never
// against the other account's leaderboard.
#include "app/features/social/social_stats_service.h"
#include "app/features/social/social_tab_view_model.h"
#include "tests/app/features/social/social_stack.h"
#include "tests/support/temp_dir.h"

namespace travik::features::social::test {
namespace {

class RankSnapshots : public SocialStack {
 protected:
  // `who` opens the Friends tab: its rows once the first refresh is over.
  QList<LeaderboardRow> visit(Person& who) {
    SocialStatsSetup counts{.clock = app::AppClock::system()};
    counts.client = who.client.get();
    counts.session = who.session.get();
    SocialStatsService stats(std::move(counts));
    SocialTabViewModel tab(
        SocialTabSetup{who.graph.get(), &stats, [&who] { return std::optional<QUuid>(who.id()); }, settings_file_});
    tab.refresh();
    wait_until([&] { return !tab.loading(); });
    EXPECT_FALSE(tab.loading());
    return tab.leaderboard();
  }

  static std::optional<qint64> move_of(const QList<LeaderboardRow>& rows, const QUuid& id) {
    for (const LeaderboardRow& row : rows) {
      if (row.id == id) return row.rank_delta;
    }
    ADD_FAILURE() << "no row for " << id.toString().toStdString();
    return std::nullopt;
  }

  travik::testing::TempDir dir_;
  QString settings_file_ = QString::fromStdString(dir_.file("settings.ini"));
};

TEST_F(RankSnapshots, EachAccountComparesWithItsOwnLastVisit) {
  auto a = person("a"), b = person("b");
  befriend(*a, *b);

  // A's first visit: nothing to compare with yet.
  const auto first = visit(*a);
  ASSERT_EQ(first.size(), 2);
  EXPECT_EQ(move_of(first, b->id()), std::nullopt);

  // B's first visit on the same computer: A's visit is no earlier visit of B's.
  const auto other = visit(*b);
  ASSERT_EQ(other.size(), 2);
  EXPECT_EQ(move_of(other, a->id()), std::nullopt);
  EXPECT_EQ(move_of(other, b->id()), std::nullopt);

  // A again: B stands where A last saw B.
  const auto again = visit(*a);
  ASSERT_EQ(again.size(), 2);
  EXPECT_EQ(move_of(again, b->id()), 0);
}

}  // namespace
}  // namespace travik::features::social::test
