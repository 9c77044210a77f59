/*
 * Keeps the state behind the statistics page and turns changes of range and scope into background
 * loads. selectPeriod and setStartDate load at once, while setScope goes through the debounce;
 * load() sends copies of its inputs to a worker, and the result comes back through publish(). Weak
 * spots take a second path, from fetch_weak_spots or apply_external_weak_spots, and their raw
 * report is kept so a new scope can narrow it without a fetch. Lists are stored ready-made, but
 * the text getters compute from snapshot_ on each read.
 */
#include "stats_view_model.h"

#include <QPointer>
#include <algorithm>
#include <limits>
#include <utility>

#include "facade_stats_core.h"
#include "stats_dates.h"
#include "stats_figures.h"
#include "stats_period.h"
#include "stats_published.h"
#include "stats_range.h"
#include "stats_stagger.h"
#include "timer_debounce.h"
#include "weak_spot_scope.h"
#include "app/ui/text/core_text.h"

namespace travik::features {

namespace {

using insights::StatsSnapshot;

constexpr auto kScopePause = std::chrono::milliseconds(250);
const QString kNoLibrary = QStringLiteral("Couldn't connect to your library. Try restarting the app.");
const QString kLoadFailed = QStringLiteral("Failed to load statistics: ");

using insights::date_of;
using insights::day_of;
using insights::local_midnight;

using ui::q;

QVariantMap weak_spot_map(const facade::FfiWeakSpotsReport& report) {
  QVariantList cards;
  for (const auto& card : report.weak_cards) {
    cards.append(QVariantMap{{"cardId", q(card.card_id)},
                             {"deckId", q(card.deck_id)},
                             {"front", q(card.front_excerpt)},
                             {"reason", q(card.reason)},
                             {"lapses", card.lapses},
                             {"retrievability", card.retrievability}});
  }
  QVariantList decks;
  for (const auto& deck : report.weak_decks) {
    decks.append(QVariantMap{{"deckId", q(deck.deck_id)},
                             {"name", q(deck.deck_name)},
                             {"weakCount", deck.weak_count},
                             {"totalCards", deck.total_cards}});
  }
  return QVariantMap{{"weakCards", cards},
                     {"weakDecks", decks},
                     {"leechCount", report.leech_count},
                     {"totalCardsScanned", report.total_cards_scanned}};
}

}  // namespace

StatsViewModel::StatsViewModel(QObject* parent) : StatsViewModel(nullptr, nullptr, parent) {}

StatsViewModel::StatsViewModel(std::shared_ptr<insights::StatsCore> core, QThreadPool* pool, QObject* parent)
    : app::AsyncViewModel(parent, pool), core_(std::move(core)), debounce_(std::make_unique<TimerDebounce>()) {
  // load_phase() also depends on error(), which the base class owns, so its signal is passed on;
  // otherwise bindings to loadPhase would miss a change of error alone.
  connect(this, &app::AsyncViewModel::errorChanged, this, &StatsViewModel::phaseChanged);
}

StatsViewModel::~StatsViewModel() = default;

void StatsViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  // A core given to the constructor wins, and once one is set, later services do not replace it.
  if (services && !core_) core_ = std::make_shared<insights::FacadeStatsCore>(services->core_source());
}

void StatsViewModel::set_debounce(std::unique_ptr<StatsDebounce> debounce) { debounce_ = std::move(debounce); }

// Read from the clock at each call, so after midnight the same range_days_ gives a start one day
// later.
int64_t StatsViewModel::today() const { return day_of(clock().today_local()); }

void StatsViewModel::set_loading(bool loading) {
  // is_loading_ starts out true, so the first load() emits nothing here.
  if (is_loading_ == loading) return;
  is_loading_ = loading;
  emit loadingChanged();
  emit phaseChanged();
}

QString StatsViewModel::load_phase() const {
  if (is_loading_) return QStringLiteral("loading");
  // An error counts only without history: a failed reload over existing figures stays "content"
  // and the page keeps showing them.
  if (!error().isEmpty() && review_history_.isEmpty()) return QStringLiteral("error");
  if (review_history_.isEmpty()) return QStringLiteral("empty");
  return QStringLiteral("content");
}

void StatsViewModel::load() {
  set_loading(true);
  set_error({});
  if (!core_ || !core_->available()) {
    // Superseding comes first, so an answer still under way from an earlier load cannot land on
    // the cleared figures.
    supersede(stats_load_);
    supersede(weak_spots_load_);
    set_error(kNoLibrary);
    clear_figures();
    weak_spots_.reset();
    emit weakSpotsChanged();
    emit staggerChanged();
    set_loading(false);
    return;
  }
  // The lists QML reads are built on the worker too: the main thread only
  // takes them over.
  using Loaded = insights::CoreResult<insights::PreparedStats>;
  run_load<Loaded>(
      stats_load_,
      [core = core_, scope = scope_, days = range_days_, today = today(), user = app::current_user_id_of(services())]()
          -> app::Outcome<Loaded> { return insights::prepare_stats(*core, user, scope, days, today); },
      [this](Loaded& loaded) {
        if (loaded) {
          publish(std::move(*loaded));
        } else {
          // The previous figures are left in place on failure.
          set_error(kLoadFailed + q(loaded.error()));
        }
        // Loading ends after the figures or the error are set, so the phase goes straight to its
        // final value instead of passing through one based on old data.
        set_loading(false);
      });
  if (has_external_weak_spots_) {
    // A fetch begun before the outside report arrived is dropped, and the stored report is
    // narrowed to the present scope instead.
    supersede(weak_spots_load_);
    publish_weak_spots();
  } else {
    fetch_weak_spots();
  }
}

void StatsViewModel::fetch_weak_spots() {
  using Fetched = insights::CoreResult<facade::FfiWeakSpotsReport>;
  run_load<Fetched>(
      weak_spots_load_,
      [core = core_, user = app::current_user_id_of(services())]() -> app::Outcome<Fetched> {
        return core->weak_spots(user);
      },
      [this, ids = scope_descendant_ids_](Fetched& fetched) {
        // The outside report may arrive while this fetch runs, and apply_external_weak_spots does
        // not supersede it, so the check here keeps the fetched report from replacing the one
        // handed in.
        if (has_external_weak_spots_) return;
        if (!fetched) {
          // A failed fetch is only logged: the error property stays untouched and the weak spots
          // shown before remain.
          if (services() && services()->logger()) {
            services()->logger()->info("[stats] get_weak_spots failed: " + q(fetched.error()),
                                       "StatsViewModel::fetch_weak_spots");
          }
          return;
        }
        // The whole report is stored before narrowing, because a later, wider scope needs entries
        // the present one filters out.
        last_raw_weak_spots_ = *fetched;
        weak_spots_ = insights::filtered_weak_spots(*fetched, ids);
        emit weakSpotsChanged();
        emit staggerChanged();
      });
}

void StatsViewModel::publish(insights::PreparedStats prepared) {
  // Every member is replaced before the first signal, since handlers read the getters while a
  // signal is being emitted and would otherwise mix old and new figures. The stagger depends on
  // shows_distributions_ and the phase on review_history_, hence all three signals.
  snapshot_ = std::move(prepared.snapshot);
  insights::PublishedStats& lists = prepared.lists;
  review_history_ = std::move(lists.review_history);
  heatmap_history_ = std::move(lists.heatmap_history);
  heatmap_counts_ = std::move(lists.heatmap_counts);
  rating_slices_ = std::move(lists.rating_slices);
  state_slices_ = std::move(lists.state_slices);
  shows_distributions_ = lists.shows_distributions;
  leaderboard_ = std::move(lists.leaderboard);
  emit statsChanged();
  emit staggerChanged();
  emit phaseChanged();
}

void StatsViewModel::clear_figures() {
  StatsSnapshot empty;
  // The zeros keep the heatmap at its full length of kHeatmapDays, and deriving the lists from
  // this same snapshot keeps the two in step.
  empty.heatmap_counts.assign(insights::kHeatmapDays, 0);
  insights::PublishedStats lists = insights::published_stats(empty);
  publish(insights::PreparedStats{std::move(empty), std::move(lists)});
}

void StatsViewModel::publish_weak_spots() {
  // Until a first report is stored there is nothing to narrow, and a scope change then emits no
  // weak-spot signals.
  if (!last_raw_weak_spots_) return;
  weak_spots_ = insights::filtered_weak_spots(*last_raw_weak_spots_, scope_descendant_ids_);
  emit weakSpotsChanged();
  emit staggerChanged();
}

void StatsViewModel::apply_external_weak_spots(const facade::FfiWeakSpotsReport& report) {
  // Nothing in this class resets the flag, so one call is enough to switch later loads over to the
  // stored report.
  has_external_weak_spots_ = true;
  last_raw_weak_spots_ = report;
  publish_weak_spots();
}

void StatsViewModel::selectPeriod(const QString& raw) {
  auto period = insights::stats_period_from(raw.toStdString());
  if (!period) return;
  range_days_ = insights::period_days(*period);
  is_custom_range_ = false;
  // Emitted before the load, so the title and chips change at once while the figures follow when
  // the worker is done.
  emit rangeChanged();
  load();
}

void StatsViewModel::setStartDate(const QDateTime& start) {
  // The conversion to local time has to precede date(): 23:00 UTC on March 4 is already March 5 at
  // UTC+2. An invalid start counts as 1 day.
  range_days_ = start.isValid() ? insights::days_from_start(day_of(start.toLocalTime().date()), today()) : 1;
  is_custom_range_ = true;
  emit rangeChanged();
  load();
}

void StatsViewModel::setScope(const QString& scope, const QStringList& descendantIds) {
  if (scope.isEmpty()) {
    scope_.reset();
    scope_descendant_ids_.reset();
  } else {
    scope_ = scope.toStdString();
    std::set<std::string> ids;
    // Deck ids are matched exactly, so the scope deck's own weak cards stay only if its id is in
    // this list; an empty list leaves no weak cards or decks.
    for (const auto& id : descendantIds) ids.insert(id.toStdString());
    scope_descendant_ids_ = std::move(ids);
  }
  emit scopeChanged();
  publish_weak_spots();
  // The guarded pointer becomes null when the model is destroyed, so a callback run after that
  // does nothing. load() reads the scope when it runs, so the last of several calls decides.
  QPointer<StatsViewModel> self(this);
  debounce_->restart(kScopePause, [self] {
    if (self) self->load();
  });
}

QDateTime StatsViewModel::sheetInitialDate() const {
  return local_midnight(insights::sheet_initial_day(range_days_, today()));
}

QString StatsViewModel::dayCountLabel(const QDateTime& start) const {
  // Same calculation as in setStartDate, so the preview matches the range the pick would give.
  const int days = start.isValid() ? insights::days_from_start(day_of(start.toLocalTime().date()), today()) : 1;
  return q(insights::day_count_label(days));
}

double StatsViewModel::legendOpacity(int level) const { return insights::legend_opacity(level); }

QString StatsViewModel::heatmap_total_text() const {
  return QString::number(insights::heatmap_total(snapshot_.heatmap_counts)) + " reviews";
}

QString StatsViewModel::reviews_text() const { return QString::number(snapshot_.totals.total_reviews); }

QString StatsViewModel::retention_text() const {
  return q(insights::retention_text(snapshot_.totals.average_retention));
}

QString StatsViewModel::retention_band() const {
  switch (insights::retention_band(snapshot_.totals.average_retention)) {
    case insights::RetentionBand::success: return QStringLiteral("success");
    case insights::RetentionBand::warning: return QStringLiteral("warning");
    case insights::RetentionBand::danger: return QStringLiteral("danger");
    case insights::RetentionBand::neutral: return QStringLiteral("neutral");
  }
  // Needed for a value outside the named enumerators, which a C++ enum can hold.
  return QStringLiteral("neutral");
}

QString StatsViewModel::time_text() const {
  return snapshot_.time_stats ? q(insights::format_duration(snapshot_.time_stats->total_ms)) : QString();
}

// Without a report the map has no keys at all, unlike a loaded report with empty lists.
QVariantMap StatsViewModel::weak_spots() const { return weak_spots_ ? weak_spot_map(*weak_spots_) : QVariantMap(); }

bool StatsViewModel::shows_struggling_section() const { return insights::shows_struggling_section(weak_spots_); }

QVariantMap StatsViewModel::stagger_indices() const {
  // Two inputs feed these indices, weak_spots_ and shows_distributions_, so code that changes
  // either must also emit staggerChanged.
  const auto s = insights::stagger_indices(shows_struggling_section(), shows_distributions_);
  return QVariantMap{{"header", s.header},
                     {"struggling", s.struggling},
                     {"range", s.range},
                     {"tiles", s.tiles},
                     {"reviewActivity", s.review_activity},
                     {"rating", s.rating},
                     {"state", s.state},
                     {"heatmap", s.heatmap},
                     {"leaderboard", s.leaderboard},
                     {"footer", s.footer}};
}

QDateTime StatsViewModel::range_start_date() const {
  auto start = insights::range_start_day(range_days_, today());
  // A range of 0 days has no start; the invalid date returned for it is what chart_date_range
  // turns into null.
  return start ? local_midnight(*start) : QDateTime();
}

QVariant StatsViewModel::chart_date_range() const {
  const QDateTime start = range_start_date();
  if (!start.isValid()) return QVariant();
  // The end is the present moment rather than today's midnight, so the span reaches into today.
  return QVariantMap{{"from", start}, {"to", clock().now_local()}};
}

QString StatsViewModel::range_title() const {
  return q(insights::range_title(insights::range_start_day(range_days_, today()), today()));
}

QString StatsViewModel::range_subtitle() const { return q(insights::range_subtitle(range_days_)); }

QString StatsViewModel::active_chip_id() const { return q(insights::active_chip_id(range_days_, is_custom_range_)); }

QVariantList StatsViewModel::presets() const {
  QVariantList list;
  for (auto period : insights::kAllStatsPeriods) {
    const int days = insights::period_days(period);
    // The id has the form active_chip_id gives a preset range. A custom range gives "from"
    // instead, so even a custom 365 days matches no preset.
    list.append(QVariantMap{
        {"label", q(std::string(insights::raw_value(period)))}, {"days", days}, {"id", QString::number(days)}});
  }
  return list;
}

}  // namespace travik::features
