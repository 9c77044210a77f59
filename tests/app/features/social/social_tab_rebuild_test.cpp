// The Friends tab's leaderboard and chart from worked values: a week ending
// on 2026-12-18 (local days), the user "mia" and friends with known counts.
#include <gtest/gtest.h>

#include "app/features/social/social_tab_rebuild.h"

namespace travik::features::social {
namespace {

// Passed in as today, so the windows do not depend on the day the tests run.
const QDate kToday(2026, 12, 18);
const QUuid kMyUuid("0b7c3c1e-1d0a-4f7e-9a57-3a1c5e2b6d10");
const QUuid kF1("5f0e2d4c-8b1a-4c3d-9e2f-7a6b5c4d3e21");
const QUuid kF2("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c32");
const QUuid kF3("1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e43");
const QUuid kF4("2d3e4f5a-6b7c-4d8e-9fa0-1b2c3d4e5f54");

// Sets only the fields the rebuild tests look at; the others keep the defaults of Friend.
Friend pal(const QUuid& id, const QString& handle, qint64 streak = 0) {
  return Friend{.id = id, .handle = handle, .friend_streak_with_viewer = streak};
}

FriendDayCount day(const QUuid& id, const char* date, qint64 count) { return {id, date, count}; }

// The common starting point: signed in as mia, with no friends or counts. Window and sort order
// stay at their defaults, which the tests rely on as seven days and most reviews first.
SocialTabInput week() {
  SocialTabInput in;
  in.today = kToday;
  in.user_id = kMyUuid;
  in.my_handle = "mia";
  return in;
}

QList<QString> handles(const QList<LeaderboardRow>& rows) {
  QList<QString> out;
  for (const auto& row : rows) out << row.handle;
  return out;
}

TEST(SocialTabRebuild, WindowsAreTheLastLocalDaysEndingToday) {
  EXPECT_EQ(window_day_keys(TimeWindow::seven_day, kToday),
            (QList<QString>{"2026-12-12", "2026-12-13", "2026-12-14", "2026-12-15", "2026-12-16", "2026-12-17",
                            "2026-12-18"}));
  // Crosses a short month: 1 March, the 28 days of February and 31 January make 30 days with today
  // included.
  const auto month = window_day_keys(TimeWindow::thirty_day, QDate(2026, 3, 1));
  ASSERT_EQ(month.size(), 30);
  EXPECT_EQ(month.first(), "2026-01-31");
  EXPECT_EQ(month.last(), "2026-03-01");
  EXPECT_EQ(time_window_of(7), TimeWindow::seven_day);
  EXPECT_EQ(time_window_of(30), TimeWindow::thirty_day);
  // A number of days that is not one of the windows gives nothing instead of the nearest one.
  EXPECT_EQ(time_window_of(14), std::nullopt);
}

TEST(SocialTabRebuild, EveryoneByReviewsTheUserAtTheirRealRank) {
  SocialTabInput in = week();
  in.friends = {pal(kF1, "ann", 2), pal(kF2, "bob", 9), pal(kF3, "cat", 2)};
  // Ann and cat have 40 reviews each, bob 12 and mia 1. Cat's fall on the 12th, the oldest day of
  // the window, so the order also shows that this day counts.
  in.friend_counts = {
      {kF1, {day(kF1, "2026-12-18", 40)}}, {kF2, {day(kF2, "2026-12-17", 12)}}, {kF3, {day(kF3, "2026-12-12", 40)}}};
  in.local_counts = {{"2026-12-18", 1}};
  const auto out = rebuild_social_tab(in);
  EXPECT_EQ(handles(out.rows), (QList<QString>{"ann", "cat", "bob", "mia"}));
  EXPECT_EQ(out.rows[3].rank, 4);
  EXPECT_TRUE(out.rows[3].is_local_user);
  EXPECT_EQ(out.rows[3].co_study_streak, 0);
  EXPECT_EQ(out.rows[0].rank, 1);

  struct Case {
    const char* what;
    qint64 mine;
    QList<QString> order;
  };
  // Mia's count alone changes against 40, 12 and 40. At a tie she goes ahead of the friends, so 40
  // already puts her first.
  const Case places[] = {
      {"no reviews yet", 0, {"ann", "cat", "bob", "mia"}},
      {"between friends", 20, {"ann", "cat", "mia", "bob"}},
      {"level with the leaders: first of equals", 40, {"mia", "ann", "cat", "bob"}},
      {"ahead of everyone", 41, {"mia", "ann", "cat", "bob"}},
  };
  for (const Case& c : places) {
    in.local_counts = {{"2026-12-18", c.mine}};
    const auto rows = rebuild_social_tab(in).rows;
    EXPECT_EQ(handles(rows), c.order) << c.what;
    // Ranks run 1 to 4 without gaps or shared places, even where ann and cat are level.
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].rank, i + 1) << c.what;
  }

  // A co-study streak is only ever with a friend: the user heads that order.
  in.sort = SortKey::streak_desc;
  // Mia leads although her own streak value is 0; bob follows with 9, then ann and cat with 2
  // each.
  EXPECT_EQ(handles(rebuild_social_tab(in).rows), (QList<QString>{"mia", "bob", "ann", "cat"}));
  in.local_counts = {{"2026-12-18", 1}};

  // Chart: 7 points per person, the user's first, then friends-list order.
  ASSERT_EQ(out.points.size(), 28);
  // These points come from the first rebuild, made before the counts and the sort order were
  // changed. Person n starts at index 7n, so 0 is mia, 7 ann, 14 bob and 21 cat, whatever their
  // ranks.
  EXPECT_EQ(out.points[0].handle, "mia");
  EXPECT_EQ(out.points[6].day, kToday);
  EXPECT_EQ(out.points[6].count, 1);
  EXPECT_EQ(out.points[7].handle, "ann");
  EXPECT_EQ(out.points[14].handle, "bob");
  EXPECT_EQ(out.points[21].count, 40);  // cat on 2026-12-12, the window's first day
}

TEST(SocialTabRebuild, EveryonesCountsAreCutToTheWindow) {
  SocialTabInput in = week();
  in.friends = {pal(kF1, "ann"), pal(kF2, "bob")};
  // The user's counts reach back a month: only the window's days count, as
  // for friends (20 reviews on 2026-11-20 would otherwise win the week).
  in.local_counts = {{"2026-11-20", 20}, {"2026-12-11", 5}, {"2026-12-12", 2}, {"2026-12-18", 3}};
  // The 50 reviews of 2026-12-11 lie one day before the window and must not count. The 16th
  // appears twice, as 4 and 6.
  in.friend_counts = {{kF1, {day(kF1, "2026-12-11", 50), day(kF1, "2026-12-16", 4), day(kF1, "2026-12-16", 6)}}};
  const auto out = rebuild_social_tab(in);
  ASSERT_EQ(out.rows.size(), 3);
  EXPECT_EQ(handles(out.rows), (QList<QString>{"ann", "mia", "bob"}));
  EXPECT_EQ(out.rows[1].total_reviews, 5);
  // Holds just the days that have a record, not seven values padded with zeros as the chart has.
  EXPECT_EQ(out.rows[1].daily_counts, (QList<qint64>{2, 3}));
  EXPECT_EQ(out.rows[0].total_reviews, 10);  // both records of 2026-12-16
  EXPECT_EQ(out.rows[0].daily_counts, (QList<qint64>{4, 6}));
  EXPECT_EQ(out.points[7 + 4].count, 4);    // the chart shows the first record of the day
  EXPECT_EQ(out.rows[2].total_reviews, 0);  // bob has no counts at all
  EXPECT_TRUE(out.rows[2].daily_counts.isEmpty());
  for (int i = 14; i < 21; ++i) EXPECT_EQ(out.points[i].count, 0);

  in.window = TimeWindow::thirty_day;
  const auto month = rebuild_social_tab(in).rows;
  EXPECT_EQ(handles(month), (QList<QString>{"ann", "mia", "bob"}));
  // The longer window starts on 2026-11-19, so all of mia's days count: 20 + 5 + 2 + 3 = 30. Ann
  // reaches 60 and stays ahead.
  EXPECT_EQ(month[1].total_reviews, 30);
}

TEST(SocialTabRebuild, SeriesAreKeyedByPersonNotByHandle) {
  SocialTabInput in = week();
  in.my_handle.reset();  // shown as "you"
  in.friends = {pal(kF1, "you")};
  const auto out = rebuild_social_tab(in);
  ASSERT_EQ(out.rows.size(), 2);
  EXPECT_EQ(out.rows[0].handle, "you");
  EXPECT_TRUE(out.points[6].is_local_user);
  EXPECT_FALSE(out.points[13].is_local_user);
  // Points 6 and 13 are the same day under the same handle, so the person's id in the key is all
  // that keeps the two series apart.
  EXPECT_NE(out.points[6].id(), out.points[13].id());
  // 9,482 days from 2001-01-01 to 2026-12-18, at 86,400 s a day.
  EXPECT_EQ(out.points[6].id(), "0b7c3c1e-1d0a-4f7e-9a57-3a1c5e2b6d10-819244800.0");
}

TEST(SocialTabRebuild, SignedOutShowsOnlyFriendsRankedFromOne) {
  SocialTabInput in = week();
  in.user_id.reset();
  // Without a user id these 99 reviews belong to nobody on the board: they must neither add a row
  // nor push ann from rank 1.
  in.local_counts = {{"2026-12-18", 99}};
  in.friends = {pal(kF1, "ann")};
  const auto out = rebuild_social_tab(in);
  ASSERT_EQ(out.rows.size(), 1);
  EXPECT_EQ(out.rows[0].handle, "ann");
  EXPECT_EQ(out.rows[0].rank, 1);
  EXPECT_EQ(out.points.size(), 7);
}

TEST(SocialTabRebuild, RankMovesCompareWithTheStoredSnapshot) {
  SocialTabInput in = week();
  in.friends = {pal(kF1, "ann"), pal(kF2, "bob"), pal(kF3, "cat"), pal(kF4, "dan")};
  // With mia at 10 the ranks are now mia 1, ann 2, bob 3, cat 4 and dan 5, who has no counts.
  in.friend_counts = {
      {kF1, {day(kF1, "2026-12-18", 9)}}, {kF2, {day(kF2, "2026-12-18", 5)}}, {kF3, {day(kF3, "2026-12-18", 1)}}};
  in.local_counts = {{"2026-12-18", 10}};
  const QString me = kMyUuid.toString(QUuid::WithoutBraces).toUpper();
  const auto upper = [](const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); };
  // The keys are ids in capitals without braces. The key that is no id is skipped, and the other
  // entries still count.
  const QVariantMap snapshot{{me, 1}, {upper(kF1), 4}, {upper(kF2), 2}, {"not-an-id", 7}};
  in.previous_ranks = ranks_from_snapshot(snapshot);
  const auto out = rebuild_social_tab(in);
  EXPECT_EQ(out.rows[0].rank_delta, 0);             // the user, 1 then 1
  // The move is the old rank minus the new one, so climbing is positive: 4 - 2 = 2.
  EXPECT_EQ(out.rows[1].rank_delta, 2);             // ann, 4 then 2
  EXPECT_EQ(out.rows[2].rank_delta, -1);            // bob, 2 then 3
  EXPECT_EQ(out.rows[3].rank_delta, std::nullopt);  // cat, not in the snapshot

  QVariantMap spoiled = snapshot;
  // One value that is not a number voids the whole snapshot, so no moves are shown rather than
  // moves from a half-read one.
  spoiled.insert(upper(kF3), "three");
  EXPECT_TRUE(ranks_from_snapshot(spoiled).isEmpty());

  const QVariantMap written = snapshot_of(out.rows);
  EXPECT_EQ(written.value(me).toInt(), 1);
  EXPECT_EQ(written.value(upper(kF4)).toInt(), 5);
  // What is written reads back as the same ranks, so the next rebuild can compare with it.
  EXPECT_EQ(ranks_from_snapshot(written).value(kF2), 3);
}

TEST(SocialTabRebuild, AFilteredListKeepsEachRowsRealRank) {
  SocialTabInput in = week();
  in.friends = {pal(kF1, "carl"), pal(kF2, "Abby"), pal(kF3, "zed")};
  // Carl has 9 and Abby 5; mia and zed have none, and the tie puts mia third and zed fourth.
  in.friend_counts = {{kF1, {day(kF1, "2026-12-18", 9)}}, {kF2, {day(kF2, "2026-12-18", 5)}}};
  const auto rows = rebuild_social_tab(in).rows;
  // "ab" finds "Abby" whatever the letter case. Filtering takes finished rows, so the ranks are
  // not counted anew.
  const auto kept = filtered_rows(rows, "ab");
  ASSERT_EQ(kept.size(), 2);
  EXPECT_EQ(kept[0].handle, "Abby");
  EXPECT_EQ(kept[0].rank, 2);
  EXPECT_EQ(kept[1].handle, "mia");  // the user's line stays, at its own rank
  EXPECT_EQ(kept[1].rank, 3);
  EXPECT_EQ(filtered_rows(rows, "").size(), 4);
  // No handle holds two spaces, which leaves only the user's own row.
  EXPECT_EQ(filtered_rows(rows, "  ").size(), 1);  // spaces are searched as typed
}

TEST(SocialTabRebuild, RecentActivityNamesEachFriendsLatestDay) {
  const QList<Friend> friends = {pal(kF1, "ann"), pal(kF2, "bob"), pal(kF3, "cat"), pal(kF4, "dan")};
  // Ann's zero today is passed over for the 5 of yesterday. Bob's days are 7 days back and in the
  // future, so he gets no line. Dan's 12 today win over the larger 40 of the 14th, because the
  // latest day counts.
  const FriendCounts counts = {
      {kF1, {day(kF1, "2026-12-18", 0), day(kF1, "2026-12-17", 5)}},
      {kF2, {day(kF2, "2026-12-11", 30), day(kF2, "2026-12-19", 8)}},  // a week ago; tomorrow
      {kF3, {day(kF3, "2026-12-18", 1)}},
      {kF4, {day(kF4, "2026-12-18", 12), day(kF4, "2026-12-14", 40)}},
  };
  // The newest day comes first, and within a day the larger count: dan 12, cat 1, then ann from
  // yesterday.
  const auto lines = recent_activity(friends, counts, kToday);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], (ActivityEntry{"dan", 12, 0}));
  EXPECT_EQ(lines[1], (ActivityEntry{"cat", 1, 0}));
  EXPECT_EQ(lines[2], (ActivityEntry{"ann", 5, 1}));

  QList<Friend> seven;
  FriendCounts busy;
  for (int i = 0; i < 7; ++i) {
    const QUuid id = QUuid::createUuid();
    seven << pal(id, QString("f%1").arg(i));
    // f0 and f1 studied today with 1 and 2 cards, the others two days ago with 3 to 7. Recency
    // must beat those larger counts, and only five of the seven lines are kept.
    busy.insert(id, {day(id, i < 2 ? "2026-12-18" : "2026-12-16", i + 1)});
  }
  const auto five = recent_activity(seven, busy, kToday);
  ASSERT_EQ(five.size(), 5);
  EXPECT_EQ(five[0].handle, "f1");
  EXPECT_EQ(five[1].handle, "f0");

  const struct {
    qint64 count, days;
    const char *count_text, *day_text;
  } texts[] = {{1, 0, "1 card", "today"}, {12, 4, "12 cards", "4 days ago"}, {1, 1, "1 card", "yesterday"}};
  for (const auto& t : texts) {
    EXPECT_EQ(card_count_text(t.count), t.count_text);
    EXPECT_EQ(days_ago_text(t.days), t.day_text);
  }
}

TEST(SocialTabLook, SparklinesAvatarsAndChartColours) {
  // The largest value takes the full 36 and the others their share, so {2, 4} gives 18 and 36. For
  // {1, 100} the share of 1 would be 0.36, which is raised to 2 to stay visible, while a true zero
  // stays 0.
  const struct {
    QList<qint64> values;
    QList<double> heights;
  } bars[] = {{{1}, {36}}, {{1, 100}, {2, 36}}, {{0, 0, 0}, {0, 0, 0}}, {{}, {}}, {{2, 4}, {18, 36}}};
  for (const auto& b : bars) EXPECT_EQ(sparkline_heights(b.values, 36), b.heights);

  // djb2 of the characters: 33 is 1 modulo 8, so the colour index is
  // (5381 + the sum of the characters) mod 8.
  const struct {
    const char* handle;
    const char* colour_role;
    const char* initial;
  } avatars[] = {{"abc", "infoBlue", "A"},
                 {"cba", "infoBlue", "C"},
                 {"a", "cyan", "A"},
                 {"", "accent", "?"},
                 {"\xC3\xA9mile", "blue", "\xC3\x89"}};
  for (const auto& a : avatars) {
    EXPECT_EQ(avatar_colour_role(QString::fromUtf8(a.handle)), a.colour_role) << a.handle;
    EXPECT_EQ(avatar_initial(QString::fromUtf8(a.handle)), QString::fromUtf8(a.initial)) << a.handle;
  }
  EXPECT_EQ(chart_colour_role(0), "accent");
  EXPECT_EQ(chart_colour_role(2), "success");
  EXPECT_EQ(chart_colour_role(5), "cyan");
  // The chart has six colours, so the seventh series starts again with the first.
  EXPECT_EQ(chart_colour_role(6), "accent");
}

}  // namespace
}  // namespace travik::features::social
