// The insights tab's model: the segment shown, the deck scope and its menu,
// the overview tiles from the knowledge index, the week's retention
// forecast, the weak spots, the step-by-step build of the index, the filter
// parked for the browse segment, and the statistics model the overview
// shows. Tiles, forecast and weak spots are three kinds of load: only the
// newest of a kind publishes, and the tiles and the forecast are busy while
// theirs runs. The model
// lives as long as the tab's host; its end ends the build (a running step
// finishes, nothing more is sent).
#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/links/browse_handoff.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "app/ui/shared_weak_spots.h"
#include "core/facade/ai_provider_types.h"
#include "index_status.h"
#include "insights_core.h"
#include "insights_loading.h"
#include "kb_index_build.h"
#include "overview_tiles.h"
#include "stats_view_model.h"
#include "timer_debounce.h"

namespace travik::features {

class InsightsViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::features::StatsViewModel* statsViewModel READ stats_view_model CONSTANT)
  // "overview", "browse" or "graph".
  Q_PROPERTY(QString segment READ segment NOTIFY segmentChanged)
  Q_PROPERTY(int segmentIndex READ segment_index NOTIFY segmentChanged)
  // The tab bar's items: { id, title, systemImage, selectedSystemImage }.
  Q_PROPERTY(QVariantList segments READ segments CONSTANT)
  // The scope deck's id; empty for the whole collection.
  Q_PROPERTY(QString scope READ scope NOTIFY scopeChanged)
  Q_PROPERTY(QString scopeLabel READ scope_label NOTIFY scopeChanged)
  // The deck tree in display-name order: { id, name, children: [...] }.
  Q_PROPERTY(QVariantList scopeMenu READ scope_menu NOTIFY decksChanged)
  Q_PROPERTY(bool isLoadingTile READ is_loading_tile NOTIFY tileChanged)
  Q_PROPERTY(QString tileError READ tile_error NOTIFY tileChanged)
  // "loading", "tiles" or "empty".
  Q_PROPERTY(QString tileState READ tile_state NOTIFY tileChanged)
  // { kind: "topic"|"deck"|"questionType", badge, tint, name, numbers,
  //   filter, accessibleLabel, accessibleHint }.
  Q_PROPERTY(QVariantList tileRows READ tile_rows NOTIFY tileChanged)
  // { cardId, text, numbers, accessibleLabel }.
  Q_PROPERTY(QVariantList formulaRows READ formula_rows NOTIFY tileChanged)
  // { kind: "none"|"budget"|"retry"|"progress"|"building", text, accessibleLabel }.
  Q_PROPERTY(QVariantMap statusChip READ status_chip NOTIFY indexChanged)
  Q_PROPERTY(bool isKbIndexRunning READ is_kb_index_running NOTIFY indexChanged)
  // "budgetReached", "transientError" or "none".
  Q_PROPERTY(QString kbIndexHaltState READ kb_index_halt_state NOTIFY indexChanged)
  Q_PROPERTY(bool isLoadingForecast READ is_loading_forecast NOTIFY forecastChanged)
  Q_PROPERTY(QString forecastError READ forecast_error NOTIFY forecastChanged)
  // "loading", "failed", "forecast" or "none".
  Q_PROPERTY(QString forecastState READ forecast_state NOTIFY forecastChanged)
  Q_PROPERTY(QString forecastSummary READ forecast_summary NOTIFY forecastChanged)
  // { x: day offset, y: mean retention in percent }.
  Q_PROPERTY(QVariantList forecastPoints READ forecast_points NOTIFY forecastChanged)
  // The weak-spots report once read, for the knowledge map to reuse.
  Q_PROPERTY(QVariant weakSpotsReport READ weak_spots_value NOTIFY weakSpotsReportChanged)
  Q_PROPERTY(bool hasPendingBrowseFilter READ has_pending_browse_filter NOTIFY pendingBrowseFilterChanged)
  // The map BrowserSearchViewModel.applyBrowseFilter takes; empty when none waits.
  Q_PROPERTY(QVariantMap pendingBrowseFilter READ pending_browse_filter NOTIFY pendingBrowseFilterChanged)
  // The first automatic build on the gateway waits for the learner to let
  // card text leave the machine (answerIndexConsent).
  Q_PROPERTY(bool needsIndexConsent READ needs_index_consent NOTIFY indexChanged)
  // Where the card text goes, for the consent question: the gateway or the
  // learner's own model server.
  Q_PROPERTY(bool indexRouteIsLocal READ index_route_is_local NOTIFY indexChanged)
  // { streak, longestStreak, atRisk, reviewsToday, activitySummary, card }.
  Q_PROPERTY(QVariantMap streakBlock READ streak_block NOTIFY streakChanged)

 public:
  using Route = std::function<facade::FfiAiProviderConfig()>;

  explicit InsightsViewModel(QObject* parent = nullptr);
  // For tests: the cores and the pool the work runs on (null: the services' pool, or one of its own).
  InsightsViewModel(std::shared_ptr<insights::InsightsCore> core, std::shared_ptr<insights::StatsCore> stats_core,
                    QThreadPool* pool, QObject* parent = nullptr);
  ~InsightsViewModel() override;

  // The AI route, asked once per build run.
  void set_route(Route route) { build_->set_route(std::move(route)); }
  // Where the consent answer is kept (an INI file); none: the application's.
  void set_settings_file(QString file) { build_->set_settings_file(std::move(file)); }
  // The 1-s pause between build steps.
  void set_pause(std::unique_ptr<StatsDebounce> pause) { build_->set_pause(std::move(pause)); }

  StatsViewModel* stats_view_model() const { return stats_; }
  QString segment() const;
  int segment_index() const;
  QVariantList segments() const;
  QString scope() const;
  QString scope_label() const;
  QVariantList scope_menu() const { return scope_menu_; }
  bool is_loading_tile() const { return loading(tile_load_); }
  QString tile_error() const { return tile_error_; }
  QString tile_state() const;
  QVariantList tile_rows() const;
  QVariantList formula_rows() const;
  QVariantMap status_chip() const;
  bool is_kb_index_running() const { return build_->running(); }
  bool needs_index_consent() const { return build_->needs_consent(); }
  bool index_route_is_local() const { return build_->route_is_local(); }
  QString kb_index_halt_state() const;
  bool is_loading_forecast() const { return loading(forecast_load_); }
  QString forecast_error() const { return forecast_error_; }
  QString forecast_state() const;
  QString forecast_summary() const;
  QVariantList forecast_points() const;
  bool has_pending_browse_filter() const { return pending_.has_value(); }
  QVariantMap pending_browse_filter() const;
  QVariantMap streak_block() const;

  insights::KbIndexHaltState halt_state() const { return build_->halt(); }
  const std::optional<facade::FfiKbIndexStatus>& kb_status() const { return tiles_.status; }
  const std::vector<facade::FfiTopicInsight>& topic_insights() const { return tiles_.topics; }
  const std::optional<facade::FfiWeakSpotsReport>& weak_spots_report() const { return weak_spots_; }
  QVariant weak_spots_value() const { return weak_spots_value_; }
  const std::optional<app::BrowseHandoff>& pending_handoff() const { return pending_; }
  std::vector<std::string> deck_ids() const;

  Q_INVOKABLE void selectSegment(const QString& segment);
  // Fills the deck list once; a failed load tries again at the next call.
  Q_INVOKABLE void loadDecksIfNeeded();
  // A deck (empty: the whole collection) with its sub-decks: the label, the
  // statistics' scope, and new tiles and forecast.
  Q_INVOKABLE void selectScope(const QString& deckId);
  Q_INVOKABLE void loadTile();
  Q_INVOKABLE void loadForecast();
  Q_INVOKABLE void loadWeakSpots();
  // The overview panel comes on screen: the decks, and the first tile and
  // weak-spot loads.
  Q_INVOKABLE void appearOverview();
  // The forecast card comes on screen: its first load.
  Q_INVOKABLE void appearForecast();
  // Starts the build unless one runs or the route cannot index.
  Q_INVOKABLE void startKbIndexBuild();
  // The tab came on screen: the same, once the learner has agreed to send
  // card text to the gateway; asked once (needsIndexConsent).
  Q_INVOKABLE void startAutomaticKbIndexBuild();
  // The "setup" chip's action: asks the screen for the AI provider settings.
  Q_INVOKABLE void openAiProviderSettings();
  // The learner's answer; yes starts the build.
  Q_INVOKABLE void answerIndexConsent(bool allowed);
  // A running step finishes (and is reported); no further step starts.
  Q_INVOKABLE void cancelKbIndexBuild();
  // Parks the filter (a map BrowserSearchViewModel.applyBrowseFilter takes) and
  // shows the browse segment; a map naming no filter changes nothing.
  Q_INVOKABLE void openInBrowser(const QVariantMap& filter);
  // The browse segment took the filter.
  Q_INVOKABLE void clearPendingBrowseFilter();

 signals:
  void segmentChanged();
  void scopeChanged();
  void decksChanged();
  void tileChanged();
  void indexChanged();
  void aiProviderSettingsRequested();
  void forecastChanged();
  void pendingBrowseFilterChanged();
  void streakChanged();
  void weakSpotsReportChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  struct Tiles {
    std::optional<facade::FfiKbIndexStatus> status;
    std::vector<facade::FfiTopicInsight> topics;
    std::vector<facade::FfiQuestionTypeInsight> question_types;
    std::vector<facade::FfiFormulaCard> formula_cards;
  };

  bool core_open() const { return core_ && core_->available(); }
  std::optional<std::string> scope_id() const { return scope_; }
  void set_decks(std::vector<facade::FfiDeck> decks);
  std::string user_id() const;
  // The failures the learner need not see: the deck list, the weak spots and
  // a step of the index build.
  void log_info(const QString& text, const QString& context) const;
  insights::TileInputs tile_inputs() const;

  std::shared_ptr<insights::InsightsCore> core_;
  StatsViewModel* stats_ = nullptr;
  insights::KbIndexBuild* build_ = nullptr;

  int segment_ = 0;
  std::optional<std::string> scope_;
  std::string scope_label_ = "Collection";
  std::vector<facade::FfiDeck> decks_;
  QVariantList scope_menu_;
  bool has_loaded_decks_ = false;
  bool decks_busy_ = false;

  Tiles tiles_;
  LoadKind tile_load_;
  QString tile_error_;
  bool has_loaded_tile_once_ = false;

  std::optional<facade::FfiRetentionForecast> forecast_;
  LoadKind forecast_load_;
  QString forecast_error_;
  bool has_loaded_forecast_ = false;

  std::optional<facade::FfiWeakSpotsReport> weak_spots_;
  QVariant weak_spots_value_;  // the same report, shared with the map
  bool has_loaded_weak_spots_ = false;
  LoadKind weak_spots_load_;

  std::optional<app::BrowseHandoff> pending_;
};

}  // namespace travik::features
