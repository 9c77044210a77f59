/*
 * Converts a finished snapshot into the QVariant lists that QML reads. prepare_stats is the full
 * path: it gathers the snapshot, builds the lists from it and returns both together. Day lists,
 * slices and leaderboard rows each have their own converter, while the ring slices and the
 * visibility flag come from stats_charts and the durations from stats_figures.
 */
#include "stats_published.h"

#include <QDateTime>
#include <QUuid>
#include <QVariantMap>
#include <algorithm>
#include <limits>

#include "app/ui/charts/daily_review_stat.h"
#include "stats_dates.h"
#include "stats_figures.h"
#include "app/ui/text/core_text.h"

namespace travik::features::insights {

namespace {

constexpr size_t kLeaderboardRows = 5;

using ui::q;
// Ids are random for each build, so the same day or slice gets a different id after a reload and
// cannot be matched by it.
QString new_id() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QVariantList daily_review_stats(const std::vector<StatDay>& days) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(days.size()));
  for (const auto& day : days) {
    ui::DailyReviewStat stat;
    stat.id = new_id();
    stat.date = local_midnight(day.day);
    // This is the same clamp as in heatmap_counts, so a huge or negative count shows the same
    // number in both places.
    stat.count = static_cast<int>(std::clamp<int64_t>(day.count, 0, std::numeric_limits<int>::max()));
    stat.avgEase = day.avg_ease;
    list.append(QVariant::fromValue(stat));
  }
  return list;
}

QVariantList slice_list(const std::vector<Slice>& slices) {
  QVariantList list;
  for (const auto& slice : slices) {
    list.append(QVariantMap{
        {"id", new_id()}, {"label", q(slice.label)}, {"value", slice.value}, {"colorRole", q(slice.color_role)}});
  }
  return list;
}

QVariantList leaderboard_rows(const std::vector<RankedCard>& ranking) {
  QVariantList rows;
  // The size check handles a ranking shorter than five, including the empty one left by a failed
  // ranking read.
  for (size_t i = 0; i < ranking.size() && i < kLeaderboardRows; ++i) {
    const auto& card = ranking[i];
    const QString front = q(card.front);
    const QString duration = q(format_duration(card.total_ms));
    rows.append(QVariantMap{{"cardId", q(card.card_id)},
                            {"front", front},
                            {"durationText", duration},
                            {"accessibleLabel", front + ": " + duration + " total review time"}});
  }
  return rows;
}

}  // namespace

PublishedStats published_stats(const StatsSnapshot& snapshot) {
  PublishedStats lists;
  lists.review_history = daily_review_stats(snapshot.review_history);
  lists.heatmap_history = daily_review_stats(snapshot.heatmap_history);
  lists.heatmap_counts.reserve(static_cast<qsizetype>(snapshot.heatmap_counts.size()));
  // The position in this list is the only thing that tells the day, so zeros must be appended too
  // and the order kept.
  for (int count : snapshot.heatmap_counts) lists.heatmap_counts.append(count);
  lists.rating_slices = slice_list(rating_slices(snapshot.rating_distribution));
  lists.state_slices = slice_list(state_slices(snapshot.state_distribution));
  // The flag reads the same two maps as the slices above, so it agrees with what the rings
  // contain.
  lists.shows_distributions = shows_distributions(snapshot.rating_distribution, snapshot.state_distribution);
  lists.leaderboard = leaderboard_rows(snapshot.card_time_ranking);
  return lists;
}

CoreResult<PreparedStats> prepare_stats(StatsCore& core, const std::string& user_id,
                                        const std::optional<std::string>& scope, int days, int64_t today) {
  auto snapshot = gather_stats(core, user_id, scope, days, today);
  if (!snapshot) return std::unexpected(snapshot.error());
  // The lists must be built before the return statement, which moves the snapshot's vectors and
  // maps away.
  PublishedStats lists = published_stats(*snapshot);
  return PreparedStats{std::move(*snapshot), std::move(lists)};
}

}  // namespace travik::features::insights
