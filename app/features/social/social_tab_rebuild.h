// What the Friends tab draws, worked out from what the services hold: the
// leaderboard rows (everyone by the window's reviews, the user at their real
// place, or the user first then friends by co-study streak; each with its
// rank and its move since the last visit) and the activity
// chart's points, over the window's local calendar days. Pure: the caller
// passes today, the counts, the friends and the stored ranks.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVariantMap>
#include <optional>

#include "social_records.h"
#include "social_rows.h"
#include "social_stats_service.h"

namespace travik::features::social {

enum class TimeWindow { seven_day = 7, thirty_day = 30 };
// 7 and 30 make a window; any other number none.
std::optional<TimeWindow> time_window_of(int days);

enum class SortKey { total_reviews_desc, streak_desc };

struct LeaderboardRow {
  QUuid id{};
  QString handle{};  // the user's own row: the handle, or "you" without one
  bool is_local_user = false;
  qint64 total_reviews = 0;
  QList<qint64> daily_counts{};  // the counts dated on a window day, in the order held
  qint64 co_study_streak = 0;
  std::optional<qint64> rank_delta{};  // earlier rank minus this one
  int rank = 0;                        // 1-based place in the full leaderboard

  bool operator==(const LeaderboardRow&) const = default;
};

struct ChartPoint {
  QUuid user_id{};
  QString handle{};
  QDate day{};
  qint64 count = 0;
  bool is_local_user = false;

  // Unique per person and day: the user id, "-", and the day's start as
  // seconds since 2001-01-01T00:00:00Z with one decimal.
  QString id() const;
  bool operator==(const ChartPoint&) const = default;
};

struct SocialTabInput {
  TimeWindow window = TimeWindow::seven_day;
  SortKey sort = SortKey::total_reviews_desc;
  QDate today{};                   // the local day
  std::optional<QUuid> user_id{};  // none while signed out
  std::optional<QString> my_handle{};
  QList<LocalDayCount> local_counts{};
  QList<Friend> friends{};
  FriendCounts friend_counts;
  QHash<QUuid, int> previous_ranks;
};

struct SocialTabOutput {
  QList<LeaderboardRow> rows{};
  QList<ChartPoint> points{};  // the user's, then each friend's in friends-list order
};

// The window's day keys ("yyyy-MM-dd"), oldest first, today last.
QList<QString> window_day_keys(TimeWindow window, const QDate& today);

SocialTabOutput rebuild_social_tab(const SocialTabInput& input);

// The stored ranks: every value a whole number or nothing is taken; keys
// that are not UUIDs are skipped.
QHash<QUuid, int> ranks_from_snapshot(const QVariantMap& snapshot);
// Upper-case UUID text to 1-based position.
QVariantMap snapshot_of(const QList<LeaderboardRow>& rows);

// The rows whose handle contains `text` (case-insensitive), and the user's
// own row always; each keeps its real rank.
QList<LeaderboardRow> filtered_rows(const QList<LeaderboardRow>& rows, const QString& text);

struct ActivityEntry {
  QString handle{};
  qint64 count = 0;
  qint64 days_ago = 0;

  bool operator==(const ActivityEntry&) const = default;
};
// One line per friend (the most recent day within the last 7 local days
// with reviews), newest first then most reviews, at most 5.
QList<ActivityEntry> recent_activity(const QList<Friend>& friends, const FriendCounts& counts, const QDate& today);
// "3 cards" / "1 card"; "today", "yesterday", "4 days ago".
QString card_count_text(qint64 count);
QString days_ago_text(qint64 days_ago);

// Bar heights for `values` in a strip `height` high: scaled to the largest
// value (when it is 2 or more), a bar above 0 never under 2.
QList<double> sparkline_heights(const QList<qint64>& values, double height);

// The chart's colour token (a TravikColor name) for the person at `index` in
// series order (the user first).
QString chart_colour_role(int index);
// The avatar's colour token (a TravikColor name) for a handle, from a hash of
// its characters.
QString avatar_colour_role(const QString& handle);
// The avatar's letter: the handle's first character upper-cased, "?" for none.
QString avatar_initial(const QString& handle);

}  // namespace travik::features::social
