// The statistics screen's model: for a deck scope and a range of local days
// ending today, the per-day history, the year's heatmap, the headline
// figures, the answer-time ranking, the rating and card-state rings and the
// weak spots. A load reads everything on a worker and publishes it at once;
// only the newest load publishes and ends `isLoading`, and only the newest
// load's weak-spot fetch publishes, so a slow older answer never lands.
// The range and scope outlive the screen: the model belongs to its creator.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "stats_core.h"
#include "stats_loading.h"
#include "stats_published.h"
#include "timer_debounce.h"

namespace travik::features {

class StatsViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  // True from creation until the first load ends and during every load.
  Q_PROPERTY(bool isLoading READ is_loading NOTIFY loadingChanged)
  // "loading", "error" (a failure and no history), "empty" (no history) or
  // "content".
  Q_PROPERTY(QString loadPhase READ load_phase NOTIFY phaseChanged)
  // DailyReviewStat values of the range's days with reviews, oldest first.
  Q_PROPERTY(QVariantList reviewHistory READ review_history NOTIFY statsChanged)
  Q_PROPERTY(QVariantList heatmapHistory READ heatmap_history NOTIFY statsChanged)
  // 371 day counts, today last.
  Q_PROPERTY(QVariantList heatmapCounts READ heatmap_counts NOTIFY statsChanged)
  Q_PROPERTY(QString heatmapTotalText READ heatmap_total_text NOTIFY statsChanged)
  Q_PROPERTY(qint64 totalReviews READ total_reviews NOTIFY statsChanged)
  Q_PROPERTY(double averageRetention READ average_retention NOTIFY statsChanged)
  Q_PROPERTY(qint64 currentStreak READ current_streak NOTIFY statsChanged)
  Q_PROPERTY(qint64 longestStreak READ longest_streak NOTIFY statsChanged)
  Q_PROPERTY(qint64 gems READ gems NOTIFY statsChanged)
  Q_PROPERTY(bool hasTimeStats READ has_time_stats NOTIFY statsChanged)
  // The tiles' texts: "12345", "57%" or "—", "1h 30m".
  Q_PROPERTY(QString reviewsText READ reviews_text NOTIFY statsChanged)
  Q_PROPERTY(QString retentionText READ retention_text NOTIFY statsChanged)
  // "success", "warning", "danger" or "neutral".
  Q_PROPERTY(QString retentionBand READ retention_band NOTIFY statsChanged)
  Q_PROPERTY(QString timeText READ time_text NOTIFY statsChanged)
  // Four { label, value, colorRole } each (colorRole a TravikColor name),
  // built once per load.
  Q_PROPERTY(QVariantList ratingSlices READ rating_slices NOTIFY statsChanged)
  Q_PROPERTY(QVariantList stateSlices READ state_slices NOTIFY statsChanged)
  Q_PROPERTY(bool showsDistributions READ shows_distributions NOTIFY statsChanged)
  // The first five of the ranking: { cardId, front (plain), durationText,
  // accessibleLabel }.
  Q_PROPERTY(QVariantList leaderboard READ leaderboard NOTIFY statsChanged)
  Q_PROPERTY(int rankedCardCount READ ranked_card_count NOTIFY statsChanged)
  // { weakCards: [{ cardId, deckId, front }], weakDecks: [{ deckId, name,
  // weakCount, totalCards }], leechCount, totalCardsScanned }; empty when
  // none was loaded.
  Q_PROPERTY(QVariantMap weakSpots READ weak_spots NOTIFY weakSpotsChanged)
  Q_PROPERTY(bool showsStrugglingSection READ shows_struggling_section NOTIFY weakSpotsChanged)
  // { header, struggling, range, tiles, reviewActivity, rating, state,
  // heatmap, leaderboard, footer }.
  Q_PROPERTY(QVariantMap staggerIndices READ stagger_indices NOTIFY staggerChanged)
  // The scope deck's id; empty for the whole library.
  Q_PROPERTY(QString scope READ scope NOTIFY scopeChanged)
  // Days of the range counting today; 0 for the whole history.
  Q_PROPERTY(int rangeDays READ range_days NOTIFY rangeChanged)
  Q_PROPERTY(bool isCustomRange READ is_custom_range NOTIFY rangeChanged)
  // Local midnight of the range's first day; invalid for the whole history.
  Q_PROPERTY(QDateTime rangeStartDate READ range_start_date NOTIFY rangeChanged)
  // { from, to } for the bar chart, or null for the whole history.
  Q_PROPERTY(QVariant chartDateRange READ chart_date_range NOTIFY rangeChanged)
  Q_PROPERTY(QString rangeTitle READ range_title NOTIFY rangeChanged)
  Q_PROPERTY(QString rangeSubtitle READ range_subtitle NOTIFY rangeChanged)
  // "from" or the active preset's day count ("365").
  Q_PROPERTY(QString activeChipId READ active_chip_id NOTIFY rangeChanged)
  // The preset chips: { label, days, id } in order.
  Q_PROPERTY(QVariantList presets READ presets CONSTANT)

 public:
  explicit StatsViewModel(QObject* parent = nullptr);
  // For tests: the core and the pool its work runs on (null: the services' pool, or one of its own).
  StatsViewModel(std::shared_ptr<insights::StatsCore> core, QThreadPool* pool, QObject* parent = nullptr);
  ~StatsViewModel() override;

  void set_debounce(std::unique_ptr<StatsDebounce> debounce);

  bool is_loading() const { return is_loading_; }
  QString load_phase() const;
  QVariantList review_history() const { return review_history_; }
  QVariantList heatmap_history() const { return heatmap_history_; }
  QVariantList heatmap_counts() const { return heatmap_counts_; }
  QString heatmap_total_text() const;
  qint64 total_reviews() const { return snapshot_.totals.total_reviews; }
  double average_retention() const { return snapshot_.totals.average_retention; }
  qint64 current_streak() const { return snapshot_.current_streak; }
  qint64 longest_streak() const { return snapshot_.longest_streak; }
  qint64 gems() const { return snapshot_.gems; }
  bool has_time_stats() const { return snapshot_.time_stats.has_value(); }
  QString reviews_text() const;
  QString retention_text() const;
  QString retention_band() const;
  QString time_text() const;
  QVariantList rating_slices() const { return rating_slices_; }
  QVariantList state_slices() const { return state_slices_; }
  bool shows_distributions() const { return shows_distributions_; }
  QVariantList leaderboard() const { return leaderboard_; }
  int ranked_card_count() const { return static_cast<int>(snapshot_.card_time_ranking.size()); }
  QVariantMap weak_spots() const;
  bool shows_struggling_section() const;
  QVariantMap stagger_indices() const;
  QString scope() const { return scope_.value_or(std::string()).c_str(); }
  int range_days() const { return range_days_; }
  bool is_custom_range() const { return is_custom_range_; }
  QDateTime range_start_date() const;
  QVariant chart_date_range() const;
  QString range_title() const;
  QString range_subtitle() const;
  QString active_chip_id() const;
  QVariantList presets() const;

  const insights::StatsSnapshot& snapshot() const { return snapshot_; }
  const std::optional<facade::FfiWeakSpotsReport>& weak_spot_report() const { return weak_spots_; }
  std::optional<std::set<std::string>> scope_descendant_ids() const { return scope_descendant_ids_; }

  // Starts a load of the current scope and range; a running one is
  // superseded. Without a database the figures are cleared and `error` says so.
  Q_INVOKABLE void load();
  // A preset chip ("7D" ... "All"): its range, not custom, and a load, also
  // when it is already active. Unknown labels change nothing.
  Q_INVOKABLE void selectPeriod(const QString& raw);
  // The range from the local day of `start` through today (at least 1 day),
  // custom, and a load. Instants, not dates: a JavaScript Date crosses over
  // as its instant, and only the local calendar names its day.
  Q_INVOKABLE void setStartDate(const QDateTime& start);
  // The scope deck (empty: the whole library) with its descendants' ids;
  // the weak spots narrow at once and a load follows 250 ms after the last
  // of a burst of calls.
  Q_INVOKABLE void setScope(const QString& scope, const QStringList& descendantIds);
  // The start-date sheet's first pick, and its day count preview.
  Q_INVOKABLE QDateTime sheetInitialDate() const;
  Q_INVOKABLE QString dayCountLabel(const QDateTime& start) const;
  // The legend's level 1..4 opacity.
  Q_INVOKABLE double legendOpacity(int level) const;

  // The insights screen hands in its own report: from then on loads only
  // narrow the stored report to the scope and never fetch their own.
  void apply_external_weak_spots(const facade::FfiWeakSpotsReport& report);

 signals:
  void loadingChanged();
  void phaseChanged();
  void statsChanged();
  void weakSpotsChanged();
  void staggerChanged();
  void scopeChanged();
  void rangeChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  int64_t today() const;
  void set_loading(bool loading);
  void publish(insights::PreparedStats prepared);
  void clear_figures();
  void publish_weak_spots();
  void fetch_weak_spots();

  std::shared_ptr<insights::StatsCore> core_;
  std::unique_ptr<StatsDebounce> debounce_;
  // Each load() supersedes both, also when it starts neither.
  LoadKind stats_load_;
  LoadKind weak_spots_load_;
  bool is_loading_ = true;
  insights::StatsSnapshot snapshot_;
  QVariantList review_history_;
  QVariantList heatmap_history_;
  QVariantList heatmap_counts_;
  QVariantList rating_slices_;
  QVariantList state_slices_;
  bool shows_distributions_ = false;
  QVariantList leaderboard_;
  std::optional<std::string> scope_;
  std::optional<std::set<std::string>> scope_descendant_ids_;
  int range_days_ = 365;
  bool is_custom_range_ = false;
  bool has_external_weak_spots_ = false;
  std::optional<facade::FfiWeakSpotsReport> last_raw_weak_spots_;
  std::optional<facade::FfiWeakSpotsReport> weak_spots_;
};

}  // namespace travik::features
