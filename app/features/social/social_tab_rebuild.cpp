/*
 * Turns counts, friends and earlier ranks into leaderboard rows and chart points, and keeps no
 * state between calls. rebuild_social_tab maps the window's days to positions, lets series_of cut
 * each person's counts to them, then sorts the rows and numbers them. snapshot_of and
 * ranks_from_snapshot carry those places from one visit to the next, where they become rank_delta.
 * The remaining functions derive what is drawn from finished values: filtered rows, recent
 * activity, texts, bar heights and colour names.
 */
#include "social_tab_rebuild.h"

#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace travik::features::social {

namespace {

// 2001-01-01T00:00:00Z in seconds since 1970.
constexpr qint64 kReferenceEpoch = 978'307'200;

QString key_of(const QDate& day) { return day.toString(Qt::ISODate); }

// daily_counts follows the entries, so it can be shorter or longer than the window, while
// first_by_day has exactly one value per window day. Entries of 4 and 3 for the same day give
// daily_counts [4, 3], a total of 7 and a first_by_day value of 4.
struct PersonSeries {
  QList<qint64> daily_counts;
  qint64 total = 0;
  QList<qint64> first_by_day;  // per window day: the first count held for it, else 0
};

// The counts dated on a window day (`window`: day key to its place in the
// window), in their order.
template <class Entries, class DateOf, class CountOf>
PersonSeries series_of(const Entries& entries, const QHash<QString, int>& window, DateOf date_of, CountOf count_of) {
  PersonSeries series;
  series.first_by_day = QList<qint64>(window.size(), 0);
  // Needed beside first_by_day because a first count of 0 looks the same as no count; without it a
  // later entry would replace that 0.
  std::vector<bool> seen(window.size(), false);
  for (const auto& entry : entries) {
    const auto day = window.constFind(date_of(entry));
    // Entries dated outside the window add nothing to the total either.
    if (day == window.cend()) continue;
    const qint64 count = count_of(entry);
    series.daily_counts.push_back(count);
    series.total += count;
    if (!seen[*day]) {
      seen[*day] = true;
      series.first_by_day[*day] = count;
    }
  }
  return series;
}

// Adds one point per window day, 0 where nothing is held, and keeps a person's points together;
// chart_series starts a new series whenever the id changes.
void add_points(QList<ChartPoint>& points, const QUuid& id, const QString& handle, bool local, const QList<QDate>& days,
                const PersonSeries& series) {
  for (int i = 0; i < days.size(); ++i)
    points.push_back(ChartPoint{id, handle, days[i], series.first_by_day[i], local});
}

}  // namespace

std::optional<TimeWindow> time_window_of(int days) {
  if (days == 7) return TimeWindow::seven_day;
  if (days == 30) return TimeWindow::thirty_day;
  return std::nullopt;
}

QString ChartPoint::id() const {
  // Midnight is taken in UTC, so the id does not shift with the machine's time zone: 2001-01-02
  // gives 86400 and the text ends in "-86400.0".
  const qint64 start = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() - kReferenceEpoch;
  return id_text(user_id) + "-" + QString::number(start) + ".0";
}

QList<QString> window_day_keys(TimeWindow window, const QDate& today) {
  // The enum's value is the number of days, today included: seven_day with today 2024-03-10 starts
  // at 2024-03-04.
  const int n = static_cast<int>(window);
  QList<QString> keys;
  for (int back = n - 1; back >= 0; --back) keys.push_back(key_of(today.addDays(-back)));
  return keys;
}

SocialTabOutput rebuild_social_tab(const SocialTabInput& input) {
  const int n = static_cast<int>(input.window);
  QList<QDate> days;
  for (int back = n - 1; back >= 0; --back) days.push_back(input.today.addDays(-back));
  // Must use the same key format as the entries' dates, since series_of matches them as text.
  QHash<QString, int> window;
  for (int i = 0; i < days.size(); ++i) window.insert(key_of(days[i]), i);

  SocialTabOutput out;
  out.points.reserve((input.friends.size() + 1) * n);
  std::optional<LeaderboardRow> local;
  if (input.user_id) {
    const QString handle = input.my_handle.value_or("you");
    // Cut to the window's days like everyone else's, so totals compare.
    const PersonSeries series = series_of(
        input.local_counts, window, [](const LocalDayCount& e) { return e.date; },
        [](const LocalDayCount& e) { return e.count; });
    local = LeaderboardRow{.id = *input.user_id,
                           .handle = handle,
                           .is_local_user = true,
                           .total_reviews = series.total,
                           .daily_counts = series.daily_counts};
    add_points(out.points, *input.user_id, handle, true, days, series);
  }

  QList<LeaderboardRow> friends;
  for (const Friend& f : input.friends) {
    // A friend with no counts gets an empty list, and so still has a row with total 0 and a flat
    // line in the chart.
    const PersonSeries series = series_of(
        input.friend_counts.value(f.id), window, [](const FriendDayCount& e) { return e.review_date; },
        [](const FriendDayCount& e) { return e.review_count; });
    friends.push_back(LeaderboardRow{.id = f.id,
                                     .handle = f.handle,
                                     .total_reviews = series.total,
                                     .daily_counts = series.daily_counts,
                                     .co_study_streak = f.friend_streak_with_viewer});
    add_points(out.points, f.id, f.handle, false, days, series);
  }
  // By reviews the user stands at their real place among friends (first of
  // equals); a co-study streak is only ever with a friend, so that order
  // keeps the user on top.
  if (local) out.rows.push_back(*local);
  out.rows += friends;
  const bool by_streak = input.sort == SortKey::streak_desc;
  // The user's co_study_streak stays 0, so by streak their row is left out of the sort; otherwise
  // it would sink below friends who have one. With friends A at 2 and B at 5 the order is user, B,
  // A. The stable sort keeps equal friends in friends-list order.
  std::stable_sort(out.rows.begin() + (by_streak && local ? 1 : 0), out.rows.end(),
                   [&](const LeaderboardRow& a, const LeaderboardRow& b) {
                     if (by_streak) return a.co_study_streak > b.co_study_streak;
                     return a.total_reviews > b.total_reviews;
                   });
  for (int i = 0; i < out.rows.size(); ++i) {
    LeaderboardRow& row = out.rows[i];
    // Equal totals still get different ranks. A row that was 4th and is now 2nd gets a rank_delta
    // of +2; one with no earlier rank keeps it empty.
    row.rank = i + 1;
    if (const auto previous = input.previous_ranks.constFind(row.id); previous != input.previous_ranks.cend())
      row.rank_delta = *previous - row.rank;
  }
  return out;
}

QHash<QUuid, int> ranks_from_snapshot(const QVariantMap& snapshot) {
  QHash<QUuid, int> ranks;
  // Checked in full before anything is taken: one text value such as "3" voids the whole snapshot,
  // even under a key the second loop would skip.
  for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
    const int type = it.value().typeId();
    if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt &&
        type != QMetaType::ULongLong)
      return {};
  }
  for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
    if (const auto id = parse_uuid(it.key())) ranks.insert(*id, it.value().toInt());
  }
  return ranks;
}

QVariantMap snapshot_of(const QList<LeaderboardRow>& rows) {
  QVariantMap snapshot;
  // The place comes from the position in the list, not from row.rank, so `rows` must be the full
  // leaderboard; filtered rows would store the wrong places.
  for (int i = 0; i < rows.size(); ++i) {
    const QString key = rows[i].id.toString(QUuid::WithoutBraces).toUpper();
    if (!snapshot.contains(key)) snapshot.insert(key, i + 1);  // a repeated id keeps its first place
  }
  return snapshot;
}

QList<LeaderboardRow> filtered_rows(const QList<LeaderboardRow>& rows, const QString& text) {
  if (text.isEmpty()) return rows;
  QList<LeaderboardRow> kept;
  for (const LeaderboardRow& row : rows) {
    if (row.is_local_user || row.handle.contains(text, Qt::CaseInsensitive)) kept.push_back(row);
  }
  return kept;
}

QList<ActivityEntry> recent_activity(const QList<Friend>& friends, const FriendCounts& counts, const QDate& today) {
  QList<ActivityEntry> entries;
  for (const Friend& f : friends) {
    std::optional<ActivityEntry> best;
    for (const FriendDayCount& record : counts.value(f.id)) {
      // A day with no reviews is passed over, so it cannot hide an earlier day that has some.
      if (record.review_count <= 0) continue;
      const QDate day = QDate::fromString(record.review_date, Qt::ISODate);
      if (!day.isValid()) continue;
      const qint64 ago = day.daysTo(today);
      // 0 is today and 6 the oldest day taken; a record dated tomorrow gives -1 and is left out.
      if (ago < 0 || ago > 6) continue;
      // Strictly less, so of two records for the same day the first one held stays.
      if (!best || ago < best->days_ago) best = ActivityEntry{f.handle, record.review_count, ago};
    }
    if (best) entries.push_back(*best);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const ActivityEntry& a, const ActivityEntry& b) {
    if (a.days_ago != b.days_ago) return a.days_ago < b.days_ago;
    return a.count > b.count;
  });
  return entries.mid(0, 5);
}

QString card_count_text(qint64 count) { return QString::number(count) + (count == 1 ? " card" : " cards"); }

QString days_ago_text(qint64 days_ago) {
  if (days_ago == 0) return "today";
  if (days_ago == 1) return "yesterday";
  return QString::number(days_ago) + " days ago";
}

QList<double> sparkline_heights(const QList<qint64>& values, double height) {
  qint64 largest = 1;
  // max_element on an empty list would return end(), which must not be dereferenced.
  if (!values.isEmpty()) largest = *std::max_element(values.begin(), values.end());
  // Keeps the divisor from being 0 when all values are 0. For values 0, 1 and 50 at height 20 the
  // bars are 0, 2 (raised from 0.4) and 20.
  const double divisor = largest >= 2 ? static_cast<double>(largest) : 1.0;
  QList<double> heights;
  for (qint64 value : values) {
    const double raw = height * static_cast<double>(value) / divisor;
    heights.push_back(std::max(raw, value > 0 ? 2.0 : 0.0));
  }
  return heights;
}

QString chart_colour_role(int index) {
  static const char* const kPalette[] = {"accent", "infoBlue", "success", "warning", "blush", "cyan"};
  // The remainder of a negative number is negative in C++, so 6 is added before the second one: -1
  // gives 5, "cyan", and 6 wraps to "accent". Both sixes must match the palette's length.
  return QString::fromLatin1(kPalette[((index % 6) + 6) % 6]);
}

QString avatar_colour_role(const QString& handle) {
  static const char* const kPalette[] = {"accent", "success", "warning", "infoBlue", "blush", "blue", "cyan", "violet"};
  if (handle.isEmpty()) return "accent";
  quint32 hash = 5381;
  // Works on whole code points and wraps at 32 bits. "a" gives 5381 * 33 + 97 = 177670, remainder
  // 6, "cyan". Reordering or resizing the palette changes the colours of existing handles.
  for (const char32_t scalar : handle.toUcs4()) hash = hash * 33 + scalar;
  return QString::fromLatin1(kPalette[hash % 8]);
}

QString avatar_initial(const QString& handle) {
  if (handle.isEmpty()) return "?";
  // Cuts at a grapheme boundary, so a letter with combining marks or a surrogate pair is not
  // split.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, handle);
  const qsizetype end = finder.toNextBoundary();
  return handle.left(end > 0 ? end : 1).toUpper();
}

}  // namespace travik::features::social
