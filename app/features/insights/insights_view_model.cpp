/*
 * Backs the insights tab: deck scope, tiles, retention forecast, weak spots, index build and the
 * hand-off to the browse segment. Loads copy the core, user and scope into a worker task, and
 * their callbacks store the result here and raise the matching signal. selectScope sets the scope
 * first and then reloads the statistics, forecast and tiles. A stored build step reloads the
 * tiles, whose status in turn feeds the status chip. Weak spots reach the tiles by way of the
 * statistics model.
 */
#include "insights_view_model.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>
#include <set>

#include "app/shell/links/browse_handoff_map.h"
#include "app/features/dashboard/deck_list_rows.h"
#include "app/features/dashboard/streak_card_info.h"
#include "app/shell/ai/ai_config.h"
#include "app/shell/app_notifications.h"
#include "facade_insights_core.h"
#include "facade_stats_core.h"
#include "forecast_summary.h"
#include "overview_tiles.h"
#include "stats_dates.h"
#include "stats_range.h"
#include "streak_block.h"
#include "app/ui/text/core_text.h"

namespace travik::features {

namespace {

using insights::CoreResult;
using insights::KbIndexHaltState;

// The order is the meaning of segment_ and segment_index(); segments() lists the same ids in the
// same order.
const char* const kSegments[] = {"overview", "browse", "graph"};

using ui::q;

dashboard::DashboardDeck dashboard_deck(const facade::FfiDeck& deck) {
  dashboard::DashboardDeck d;
  d.id = deck.id;
  d.name = deck.name;
  d.parent_id = deck.parent_id;
  return d;
}

// The deck tree as nested menu entries, roots and siblings in the user's
// case-insensitive order of display names.
QVariantList menu_of(const std::vector<facade::FfiDeck>& decks) {
  std::vector<dashboard::DashboardDeck> plain;
  plain.reserve(decks.size());
  for (const auto& deck : decks) plain.push_back(dashboard_deck(deck));
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const auto order = [&collator](std::string_view a, std::string_view b) {
    return collator.compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                            QString::fromUtf8(b.data(), qsizetype(b.size())));
  };
  // Rows come depth first; each one closes the entries deeper than itself.
  struct Open {
    QVariantMap entry;
    QVariantList children;
  };
  // The chain of entries still open, from a root down to the latest row. An entry is copied into
  // its parent, so it may be added only once its own children are complete.
  std::vector<Open> path;
  QVariantList roots;
  // Closes entries until `depth` of them remain open, adding each to its parent, or to the roots
  // when none is left.
  const auto close_to = [&](size_t depth) {
    while (path.size() > depth) {
      Open done = std::move(path.back());
      path.pop_back();
      done.entry.insert("children", done.children);
      (path.empty() ? roots : path.back().children).append(done.entry);
    }
  };
  // Depths 0, 1, 1, 0 for A, B, C, D: C closes B into A, then D closes C into A and A into the
  // roots.
  for (const auto& row : dashboard::visible_deck_rows(plain, {}, order)) {
    close_to(size_t(row.depth));
    path.push_back({QVariantMap{{"id", q(row.deck.id)}, {"name", q(dashboard::display_name(row.deck))}}, {}});
  }
  // The last branch has no following row to close it.
  close_to(0);
  return roots;
}

QVariantMap tile_row_map(const insights::TileRow& row) {
  using Kind = insights::TileRow::Kind;
  // The kind is also the key of the filter map, which openInBrowser hands to handoff_from_map, so
  // renaming one here changes the hand-off too.
  const QString kind = row.kind == Kind::Topic ? "topic" : row.kind == Kind::Deck ? "deck" : "questionType";
  return {{"kind", kind},
          {"badge", q(row.badge)},
          {"tint", q(row.tint)},
          {"name", q(row.name)},
          {"numbers", q(row.numbers)},
          {"filter", QVariantMap{{kind, q(row.filter_value)}}},
          {"accessibleLabel", q(row.accessible_label)},
          {"accessibleHint", q(row.accessible_hint)}};
}

QString chip_kind(insights::StatusChip::Kind kind) {
  using Kind = insights::StatusChip::Kind;
  // Without a default case a compiler can warn about a kind that was added but not handled; the
  // return below covers values outside the enum.
  switch (kind) {
    case Kind::none: return "none";
    case Kind::budget: return "budget";
    case Kind::retry: return "retry";
    case Kind::setup: return "setup";
    case Kind::progress: return "progress";
    case Kind::building: return "building";
  }
  return "none";
}

}  // namespace

// Null cores are filled in by adopt_services once the application's services are known.
InsightsViewModel::InsightsViewModel(QObject* parent) : InsightsViewModel(nullptr, nullptr, nullptr, parent) {}

InsightsViewModel::InsightsViewModel(std::shared_ptr<insights::InsightsCore> core,
                                     std::shared_ptr<insights::StatsCore> stats_core, QThreadPool* pool,
                                     QObject* parent)
    : app::AsyncViewModel(parent, pool),
      core_(std::move(core)),
      stats_(new StatsViewModel(std::move(stats_core), pool, this)) {
  // The callbacks look up user and services when they are called, because neither is available yet
  // during construction.
  insights::KbIndexBuild::Setup build;
  build.run = [this](std::function<insights::KbIndexBuild::Stepped()> work,
                     std::function<void(insights::KbIndexBuild::Stepped&)> done) {
    using Stepped = insights::KbIndexBuild::Stepped;
    // run_action expects an Outcome, so the step's own result, success or failure, travels inside
    // one as a plain value.
    run_action<Stepped>([work = std::move(work)]() -> app::Outcome<Stepped> { return work(); }, std::move(done));
  };
  build.user_id = [this] { return user_id(); };
  build.log = [this](const QString& text, const QString& context) { log_info(text, context); };
  build.settings_file = [this] { return app::settings_file_of(services()); };
  build_ = new insights::KbIndexBuild(std::move(build), this);
  build_->set_core(core_);
  connect(build_, &insights::KbIndexBuild::changed, this, &InsightsViewModel::indexChanged);
  // Reloading the tiles refreshes the counts the chip shows; the posted notification tells
  // listeners elsewhere that the index moved.
  connect(build_, &insights::KbIndexBuild::stepStored, this, [this] {
    loadTile();
    if (services() && services()->events()) services()->events()->post(app::notification_name::kbIndexUpdated);
  });
  // tile_inputs takes the weak decks from the statistics model, so a new report there changes the
  // tile rows.
  connect(stats_, &StatsViewModel::weakSpotsChanged, this, &InsightsViewModel::tileChanged);
  // The streak block is computed from the statistics snapshot and has no load of its own.
  connect(stats_, &StatsViewModel::statsChanged, this, &InsightsViewModel::streakChanged);
}

// The build, a child, ends with the model: a step still on a worker reports to nobody.
InsightsViewModel::~InsightsViewModel() = default;

void InsightsViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  stats_->set_services(services);
  if (services) {
    // A core given to the constructor, such as a test's fake, is kept; the same goes for a route
    // the build already has.
    if (!core_) {
      core_ = std::make_shared<insights::FacadeInsightsCore>(services->core_source());
      build_->set_core(core_);
    }
    if (!build_->has_route()) build_->set_route(app::ai_config::route_of(services));
    if (auto* events = services->events()) {
      // With `this` as the context object, Qt drops the connection when the model is destroyed.
      connect(events, &app::NotificationCenter::posted, this, [this](const QString& name) {
        if (name == app::notification_name::cardMutated) loadWeakSpots();
      });
    }
  }
}

// Read at each use: a sign-in or sign-out changes whose library is shown.
std::string InsightsViewModel::user_id() const { return app::current_user_id_of(services()); }

void InsightsViewModel::log_info(const QString& text, const QString& context) const {
  if (services() && services()->logger()) services()->logger()->info(text, context);
}

// ---- segment ---------------------------------------------------------------

QString InsightsViewModel::segment() const { return kSegments[segment_]; }
int InsightsViewModel::segment_index() const { return segment_; }

QVariantList InsightsViewModel::segments() const {
  return {QVariantMap{{"id", "overview"},
                      {"title", "Overview"},
                      {"systemImage", "chart.bar"},
                      {"selectedSystemImage", "chart.bar.fill"}},
          QVariantMap{{"id", "browse"},
                      {"title", "Browse"},
                      {"systemImage", "rectangle.stack"},
                      {"selectedSystemImage", "rectangle.stack.fill"}},
          QVariantMap{{"id", "graph"},
                      {"title", "Graph"},
                      {"systemImage", "point.3.connected.trianglepath.dotted"},
                      {"selectedSystemImage", "point.3.filled.connected.trianglepath.dotted"}}};
}

// An unknown name, or the segment already shown, changes nothing and raises no signal.
void InsightsViewModel::selectSegment(const QString& segment) {
  for (int i = 0; i < 3; ++i) {
    if (segment == kSegments[i] && segment_ != i) {
      segment_ = i;
      emit segmentChanged();
    }
  }
}

// ---- decks and scope -------------------------------------------------------

void InsightsViewModel::loadDecksIfNeeded() {
  // The busy flag stops a second load while one is running, as has_loaded_decks_ turns true only
  // on success.
  if (has_loaded_decks_ || decks_busy_ || !core_open()) return;
  decks_busy_ = true;
  using Loaded = CoreResult<std::vector<facade::FfiDeck>>;
  run_action<Loaded>([core = core_, user = user_id()]() -> app::Outcome<Loaded> { return core->decks(user); },
                     [this](Loaded& loaded) {
                       decks_busy_ = false;
                       if (!loaded) {
                         // Tried again at the next showing.
                         log_info("[insights] loadDecksIfNeeded failed: " + q(loaded.error()),
                                  "InsightsViewModel::loadDecksIfNeeded");
                         return;
                       }
                       has_loaded_decks_ = true;
                       set_decks(std::move(*loaded));
                     });
}

// The nested menu is built once per deck list, so reading the property doesn't sort the tree
// again.
void InsightsViewModel::set_decks(std::vector<facade::FfiDeck> decks) {
  decks_ = std::move(decks);
  scope_menu_ = menu_of(decks_);
  emit decksChanged();
}

std::vector<std::string> InsightsViewModel::deck_ids() const {
  std::vector<std::string> ids;
  for (const auto& deck : decks_) ids.push_back(deck.id);
  return ids;
}

QString InsightsViewModel::scope() const { return q(scope_.value_or(std::string())); }
QString InsightsViewModel::scope_label() const { return q(scope_label_); }

// An empty id selects the whole collection and passes an empty id list on; a deck passes its own
// id followed by those of its descendants.
void InsightsViewModel::selectScope(const QString& deckId) {
  QStringList ids;
  if (deckId.isEmpty()) {
    scope_.reset();
    scope_label_ = "Collection";
  } else {
    scope_ = deckId.toStdString();
    std::vector<dashboard::DashboardDeck> plain;
    for (const auto& deck : decks_) plain.push_back(dashboard_deck(deck));
    const auto found =
        std::find_if(decks_.begin(), decks_.end(), [&](const facade::FfiDeck& d) { return d.id == *scope_; });
    scope_label_ = found == decks_.end() ? "Collection" : dashboard::display_name(dashboard_deck(*found));
    // Seeded with the deck itself, so an id is listed once even if the descendants repeat it.
    std::set<std::string> seen{*scope_};
    ids << deckId;
    for (const auto* below : dashboard::descendants_of(plain, *scope_)) {
      if (seen.insert(below->id).second) ids << q(below->id);
    }
  }
  // scope_ is already final here, which the loads below rely on: each copies it into its worker
  // task at the call.
  emit scopeChanged();
  stats_->setScope(deckId, ids);
  loadForecast();
  loadTile();
}

// ---- tiles -----------------------------------------------------------------

void InsightsViewModel::loadTile() {
  // Without a database the load counts as done, so the screen shows the error and appearOverview
  // doesn't ask again.
  if (!core_open()) {
    tile_error_ = q(insights::kNoDatabase);
    has_loaded_tile_once_ = true;
    emit tileChanged();
    return;
  }
  using Loaded = CoreResult<insights::TileData>;
  // The task works on copies of core, scope and user, so a later scope change can't alter a load
  // that is already running.
  run_load<Loaded>(
      tile_load_,
      [core = core_, scope = scope_, user = user_id()]() -> app::Outcome<Loaded> {
        return insights::gather_tiles(*core, user, scope);
      },
      [this](Loaded& loaded) {
        // A failure sets the error alone and leaves the earlier tiles in place.
        if (loaded) {
          tiles_.status = loaded->status;
          tiles_.topics = std::move(loaded->topics);
          tiles_.question_types = std::move(loaded->question_types);
          tiles_.formula_cards = std::move(loaded->formula_cards);
        } else {
          tile_error_ = q(loaded.error());
        }
        has_loaded_tile_once_ = true;
        emit tileChanged();
        // status_chip reads tiles_.status, which this load may just have replaced.
        emit indexChanged();
      });
  // Busy from here, with no error, until the newest load delivers.
  tile_error_.clear();
  emit tileChanged();
}

insights::TileInputs InsightsViewModel::tile_inputs() const {
  insights::TileInputs inputs;
  inputs.topics = tiles_.topics;
  inputs.question_types = tiles_.question_types;
  inputs.status = tiles_.status;
  // Until a weak spot report has arrived, the weak decks stay empty.
  if (const auto& report = stats_->weak_spot_report()) inputs.weak_decks = report->weak_decks;
  return inputs;
}

QString InsightsViewModel::tile_state() const {
  // The formula cards aren't part of TileInputs, so whether there are any is passed on its own.
  return q(insights::tile_state(tile_inputs(), loading(tile_load_), !tiles_.formula_cards.empty()));
}

QVariantList InsightsViewModel::tile_rows() const {
  QVariantList rows;
  for (const auto& row : insights::tile_rows(tile_inputs())) rows.append(tile_row_map(row));
  return rows;
}

QVariantList InsightsViewModel::formula_rows() const {
  QVariantList rows;
  for (const auto& card : tiles_.formula_cards) {
    const auto row = insights::formula_row(card);
    rows.append(QVariantMap{{"cardId", q(row.card_id)},
                            {"text", q(row.text)},
                            {"numbers", q(row.numbers)},
                            {"accessibleLabel", q(row.accessible_label)}});
  }
  return rows;
}

// ---- forecast --------------------------------------------------------------

void InsightsViewModel::loadForecast() {
  if (!core_open()) {
    forecast_error_ = q(insights::kNoDatabase);
    has_loaded_forecast_ = true;
    emit forecastChanged();
    return;
  }
  using Loaded = CoreResult<facade::FfiRetentionForecast>;
  // The time is taken here on the calling thread, so the worker doesn't touch the model's clock.
  run_load<Loaded>(
      forecast_load_,
      [core = core_, scope = scope_, now = clock().unix_seconds(), user = user_id()]() -> app::Outcome<Loaded> {
        return core->retention_forecast(user, scope, insights::kForecastDays, now);
      },
      [this](Loaded& loaded) {
        if (loaded)
          forecast_ = std::move(*loaded);
        else
          forecast_error_ = q(loaded.error());
        has_loaded_forecast_ = true;
        emit forecastChanged();
      });
  // Busy from here, with no error, until the newest load delivers.
  forecast_error_.clear();
  emit forecastChanged();
}

QString InsightsViewModel::forecast_state() const {
  // Loading and failure show only while there is no forecast at all; during a reload, or after one
  // failed, the earlier forecast stays visible.
  if (loading(forecast_load_) && !forecast_) return "loading";
  if (!forecast_error_.isEmpty() && !forecast_) return "failed";
  if (forecast_ && !forecast_->points.empty()) return "forecast";
  // Also the answer for a forecast without points, for which forecast_summary gives its "not
  // enough history" text.
  return "none";
}

QString InsightsViewModel::forecast_summary() const {
  if (!forecast_) return insights::kNoForecast;
  const QDate today = clock().today_local();
  return q(insights::forecast_summary(forecast_->points, [&](uint32_t offset) {
    const QDate day = today.addDays(qint64(offset));
    // Adding a very large offset can leave QDate's range and give an invalid date; today's name
    // stands in then.
    return QLocale().dayName((day.isValid() ? day : today).dayOfWeek(), QLocale::LongFormat).toStdString();
  }));
}

QVariantList InsightsViewModel::forecast_points() const {
  QVariantList points;
  if (!forecast_) return points;
  for (const auto& point : forecast_->points) {
    // The chart's y axis is in percent: a retention of 0.84 becomes 84.0.
    points.append(QVariantMap{{"x", double(point.day_offset)}, {"y", point.avg_retention * 100.0}});
  }
  return points;
}

void InsightsViewModel::appearForecast() {
  // The flag is set after a failure too, so showing the card again doesn't repeat a failed load; a
  // change of scope does.
  if (!has_loaded_forecast_) loadForecast();
}

// ---- weak spots ------------------------------------------------------------

void InsightsViewModel::loadWeakSpots() {
  if (!core_open()) return;
  using Loaded = CoreResult<facade::FfiWeakSpotsReport>;
  run_load<Loaded>(
      weak_spots_load_, [core = core_, user = user_id()]() -> app::Outcome<Loaded> { return core->weak_spots(user); },
      [this](Loaded& loaded) {
        if (!loaded) {
          // A failure is only logged, and the previous report stays in use.
          log_info("[insights] loadWeakSpots failed: " + q(loaded.error()), "InsightsViewModel::loadWeakSpots");
          return;
        }
        weak_spots_ = *loaded;
        // The statistics model needs the report as well, because tile_inputs reads the weak decks
        // from there and not from weak_spots_.
        stats_->apply_external_weak_spots(*loaded);
        weak_spots_value_ = ui::shared_weak_spots_value(weak_spots_);
        emit weakSpotsReportChanged();
      });
}

void InsightsViewModel::appearOverview() {
  loadDecksIfNeeded();
  if (!has_loaded_tile_once_) loadTile();
  if (!has_loaded_weak_spots_) {
    // Set at the request rather than at the answer, so showing the overview again while the load
    // runs doesn't start another. Later refreshes come from cardMutated.
    has_loaded_weak_spots_ = true;
    loadWeakSpots();
  }
}

// ---- the index build -------------------------------------------------------

void InsightsViewModel::startKbIndexBuild() { build_->start(false); }
void InsightsViewModel::startAutomaticKbIndexBuild() { build_->start(true); }
void InsightsViewModel::answerIndexConsent(bool allowed) { build_->answer_consent(allowed); }
void InsightsViewModel::openAiProviderSettings() { emit aiProviderSettingsRequested(); }
void InsightsViewModel::cancelKbIndexBuild() { build_->cancel(); }

QVariantMap InsightsViewModel::status_chip() const {
  // Combines the build's live state with the status of the last tile load, so the "indexed/total"
  // counts advance when loadTile delivers, not at the step itself.
  const auto chip = insights::status_chip(build_->halt(), tiles_.status, build_->running(), build_->available());
  return {{"kind", chip_kind(chip.kind)}, {"text", q(chip.text)}, {"accessibleLabel", q(chip.accessible_label)}};
}

QString InsightsViewModel::kb_index_halt_state() const {
  switch (build_->halt()) {
    case KbIndexHaltState::budgetReached: return "budgetReached";
    case KbIndexHaltState::transientError: return "transientError";
    case KbIndexHaltState::noModel: return "noModel";
    case KbIndexHaltState::none: return "none";
  }
  return "none";
}

// ---- browse hand-off -------------------------------------------------------

void InsightsViewModel::openInBrowser(const QVariantMap& filter) {
  auto handoff = app::handoff_from_map(filter);
  // A map that gives no hand-off leaves both the pending filter and the segment as they were.
  if (!handoff) return;
  pending_ = std::move(*handoff);
  emit pendingBrowseFilterChanged();
  // Switched last, so the filter is already pending when the browse segment appears.
  selectSegment("browse");
}

void InsightsViewModel::clearPendingBrowseFilter() {
  // Clearing twice is harmless: the signal is raised only when a filter was actually dropped.
  if (!pending_) return;
  pending_.reset();
  emit pendingBrowseFilterChanged();
}

QVariantMap InsightsViewModel::pending_browse_filter() const {
  return pending_ ? app::handoff_map(*pending_) : QVariantMap();
}

// ---- streak block ----------------------------------------------------------

QVariantMap InsightsViewModel::streak_block() const {
  const auto& snapshot = stats_->snapshot();
  // The history stores days as numbers, so today is converted the same way before reviews_today
  // compares them.
  const int64_t today = insights::day_of(clock().today_local());
  const int64_t reviewed = insights::reviews_today(snapshot.heatmap_history, today);
  std::vector<dashboard::HeatmapDay> heatmap;
  // The streak card takes its days as text, unlike reviews_today, which works on the day numbers.
  for (const auto& day : snapshot.heatmap_history) heatmap.push_back({insights::day_text(day.day), day.count});
  const QDate date = clock().today_local();
  // std::chrono's month and day are built from unsigned values, hence the casts from QDate's ints.
  const std::chrono::year_month_day ymd{std::chrono::year{date.year()}, std::chrono::month{unsigned(date.month())},
                                        std::chrono::day{unsigned(date.day())}};
  // The counts are widened to qint64, a type QVariant holds directly and QML reads as a number.
  return {{"streak", qint64(snapshot.current_streak)},
          {"longestStreak", qint64(snapshot.longest_streak)},
          {"reviewsToday", qint64(reviewed)},
          {"atRisk", insights::streak_at_risk(snapshot.current_streak, reviewed)},
          {"activitySummary", q(insights::activity_summary(snapshot.review_history).value_or(""))},
          {"card", dashboard::streak_card_info(snapshot.current_streak, snapshot.longest_streak, heatmap, ymd)}};
}

}  // namespace travik::features
