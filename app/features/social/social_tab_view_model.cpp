/*
 * Keeps the last rebuild's output and converts it to QML values whenever a property is read.
 * Changes in the friend graph, the counts, the window or the order go through schedule_rebuild,
 * which gathers them into one rebuild on the next event loop turn. refresh asks the statistics
 * service for new counts, then rebuilds at once and stores the rank snapshot. The earlier ranks
 * are read during a rebuild, before that snapshot is written, so the moves shown are measured
 * against the previous visit.
 */
#include "social_tab_view_model.h"

#include <QSettings>
#include <QTimer>
#include <algorithm>

#include "social_variants.h"

namespace travik::features::social {

SocialTabViewModel::SocialTabViewModel(QObject* parent) : AsyncViewModel(parent) {}

SocialTabViewModel::SocialTabViewModel(SocialTabSetup setup, QObject* parent)
    : AsyncViewModel(parent), setup_(std::move(setup)) {
  attach();
}

// Fills in the setup before attach, which connects to whatever it finds there.
void SocialTabViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  if (!services) return;
  setup_.graph = FriendGraphService::of(*services);
  setup_.stats = SocialStatsService::of(*services);
  // The function may be called after the services are gone; the QPointer then reads null and the
  // tab counts as signed out.
  QPointer<app::AppServices> held(services);
  setup_.user_id = [held]() -> std::optional<QUuid> {
    if (!held) return std::nullopt;
    return parse_uuid(QString::fromStdString(held->current_user_id()));
  };
  setup_.settings_file = services->settings_file();
  attach();
}

namespace {

QString snapshot_key(const QUuid& user) { return QString(kLeaderboardSnapshotKey) + '.' + id_text(user).toUpper(); }

}  // namespace

void SocialTabViewModel::attach() {
  if (setup_.graph) {
    connect(setup_.graph, &FriendGraphService::friendsChanged, this, &SocialTabViewModel::schedule_rebuild);
    connect(setup_.graph, &FriendGraphService::myHandleChanged, this, &SocialTabViewModel::schedule_rebuild);
    // Counts change without the friends list: the board asks for them again.
    connect(setup_.graph, &FriendGraphService::friendReviewsChanged, this, &SocialTabViewModel::refresh);
  }
  if (setup_.stats) {
    connect(setup_.stats, &SocialStatsService::localCountsChanged, this, &SocialTabViewModel::schedule_rebuild);
    connect(setup_.stats, &SocialStatsService::friendCountsChanged, this, &SocialTabViewModel::schedule_rebuild);
  }
  // Shows what the services already hold; nothing is fetched here.
  schedule_rebuild();
}

void SocialTabViewModel::set_window_days(int days) {
  const auto window = time_window_of(days);
  if (!window || *window == window_) return;
  // Set before refresh, which reads the span from it. The scheduled rebuild redraws from the
  // counts held, without waiting for the new ones.
  window_ = *window;
  emit windowChanged();
  schedule_rebuild();
  refresh();  // the counts held may cover a shorter span
}

void SocialTabViewModel::set_sort_by_streak(bool by_streak) {
  const SortKey sort = by_streak ? SortKey::streak_desc : SortKey::total_reviews_desc;
  if (sort == sort_) return;
  sort_ = sort;
  emit sortChanged();
  schedule_rebuild();
}

void SocialTabViewModel::set_search_text(const QString& text) {
  if (text == search_text_) return;
  search_text_ = text;
  // The filter is applied when filteredRows is read, so a new text needs the signal but no
  // rebuild.
  emit rowsChanged();
}

void SocialTabViewModel::schedule_rebuild() {
  if (rebuild_pending_) return;
  rebuild_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the rebuild, so a change reported while it runs schedules another one instead
    // of being lost.
    rebuild_pending_ = false;
    rebuild();
  });
}

void SocialTabViewModel::rebuild() {
  SocialTabInput input;
  input.window = window_;
  input.sort = sort_;
  input.today = clock().today_local();
  if (setup_.user_id) input.user_id = setup_.user_id();
  if (setup_.graph) {
    input.my_handle = setup_.graph->my_handle();
    input.friends = setup_.graph->friends();
  }
  if (setup_.stats) {
    input.local_counts = setup_.stats->local_counts();
    input.friend_counts = setup_.stats->friend_counts();
  }
  if (input.user_id) input.previous_ranks = previous_ranks_of(*input.user_id);
  output_ = rebuild_social_tab(input);
  emit rowsChanged();
}

void SocialTabViewModel::refresh() {
  if (!setup_.stats) return;
  // Counts overlapping requests: two calls take it to 2, and loadingChanged is emitted only on the
  // way from 0 to 1 and back to 0. It is raised before the call because, when signed out, the
  // service can run the callback before refresh returns.
  ++loading_;
  if (loading_ == 1) emit loadingChanged();
  QPointer<SocialTabViewModel> self(this);
  setup_.stats->refresh(window_days(), [self] {
    if (!self) return;
    // The rows of the newly fetched counts, before the snapshot is taken
    // (the rebuild has read the account's earlier one).
    self->rebuild();
    // The account is asked for again, as it may have changed while the refresh ran; with none, no
    // snapshot is written.
    if (const auto user = self->setup_.user_id ? self->setup_.user_id() : std::nullopt) self->save_snapshot(*user);
    if (--self->loading_ == 0) emit self->loadingChanged();
  });
}

const QHash<QUuid, int>& SocialTabViewModel::previous_ranks_of(const QUuid& user) {
  auto it = previous_ranks_.find(user);
  // An empty result is kept as well, so an account without a snapshot shows no moves for this
  // instance's lifetime. The returned reference holds only until the next insert into
  // previous_ranks_; rebuild copies it.
  if (it != previous_ranks_.end()) return *it;
  QHash<QUuid, int> ranks;
  if (!setup_.settings_file.isEmpty()) {
    const QSettings settings(setup_.settings_file, QSettings::IniFormat);
    ranks = ranks_from_snapshot(settings.value(snapshot_key(user)).toMap());
  }
  return *previous_ranks_.insert(user, std::move(ranks));
}

void SocialTabViewModel::save_snapshot(const QUuid& user) {
  // Leaving early does not mark the account as saved, so a later refresh with enough rows can
  // still write.
  if (snapshots_saved_.contains(user) || output_.rows.size() < 2 || setup_.settings_file.isEmpty()) return;
  QSettings settings(setup_.settings_file, QSettings::IniFormat);
  // Stores the places in the window and order chosen at this moment.
  settings.setValue(snapshot_key(user), snapshot_of(output_.rows));
  snapshots_saved_.insert(user);
}

QVariantList SocialTabViewModel::rows() const { return variants_of(output_.rows); }
QVariantList SocialTabViewModel::filtered() const { return variants_of(filtered_rows(output_.rows, search_text_)); }

QVariantList SocialTabViewModel::chart_series() const {
  QVariantList series;
  QVariantMap current;
  QVariantList points;
  QUuid current_id;
  // An empty `current` means no series is open, so the first call does nothing. `points` is
  // emptied here too, or the next person would inherit them.
  auto close = [&] {
    if (current.isEmpty()) return;
    current.insert("points", points);
    series.push_back(current);
    current.clear();
    points.clear();
  };
  for (const ChartPoint& point : output_.points) {
    if (current.isEmpty() || point.user_id != current_id) {
      close();
      current_id = point.user_id;
      // series.size() counts the series already closed, which makes it this person's index: the
      // first gets 0, "accent".
      current = {{"userId", id_text(point.user_id)},
                 {"handle", point.handle},
                 {"label", point.is_local_user ? QString("you") : "@" + point.handle},
                 {"colourRole", chart_colour_role(series.size())},
                 {"isLocalUser", point.is_local_user}};
    }
    points.push_back(QVariantMap{{"id", point.id()}, {"day", point.day}, {"count", point.count}});
  }
  // The loop closes a series only when the next person begins, so the last one is closed here.
  close();
  return series;
}

int SocialTabViewModel::chart_total() const {
  // Summed in 64 bits and capped, because the property is an int. It adds the chart's one count
  // per day, so it can be below the rows' totals when a day has several entries.
  qint64 total = 0;
  for (const ChartPoint& point : output_.points) total += point.count;
  return static_cast<int>(std::min<qint64>(total, INT32_MAX));
}

int SocialTabViewModel::chart_max() const {
  // Starting at 0 gives an empty chart a maximum of 0.
  qint64 largest = 0;
  for (const ChartPoint& point : output_.points) largest = std::max(largest, point.count);
  return static_cast<int>(std::min<qint64>(largest, INT32_MAX));
}

QVariantList SocialTabViewModel::recent() const {
  if (!setup_.graph || !setup_.stats) return {};
  // Read from the services rather than from output_, so it covers the last 7 days whichever window
  // is chosen.
  return variants_of(recent_activity(setup_.graph->friends(), setup_.stats->friend_counts(), clock().today_local()));
}

}  // namespace travik::features::social
