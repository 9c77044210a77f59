// The home screen's model: the decks as an indented tree, the day's
// numbers, the forecast, and the deck actions (create, move, delete).
// Loads run on a worker; a load that a newer one superseded is dropped, so
// a deleted deck never comes back with a slow older answer.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <set>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "dashboard_core.h"
#include "deck_tree.h"

namespace travik::features {

class DashboardViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::app::AppServices* services READ services WRITE set_services NOTIFY servicesChanged)
  // True from creation until the first load ends, and during every load.
  Q_PROPERTY(bool isLoading READ is_loading NOTIFY loadingChanged)
  Q_PROPERTY(bool hasLoadedOnce READ has_loaded_once NOTIFY loadingChanged)
  // Visible tree rows: { id, name, displayName, description, parentId, depth,
  // hasChildren, collapsed, cardCount, dueCount, newCount, learningCount,
  // estMinutes, masteryPct }; a folder row holds its subtree's totals.
  Q_PROPERTY(QVariantList deckRows READ deck_rows NOTIFY deckRowsChanged)
  Q_PROPERTY(int deckCount READ deck_count NOTIFY deckRowsChanged)
  Q_PROPERTY(int streak READ streak NOTIFY statsChanged)
  Q_PROPERTY(int longestStreak READ longest_streak NOTIFY statsChanged)
  Q_PROPERTY(int gems READ gems NOTIFY statsChanged)
  Q_PROPERTY(int totalDue READ total_due NOTIFY statsChanged)
  Q_PROPERTY(int totalNew READ total_new NOTIFY statsChanged)
  Q_PROPERTY(double retentionPct READ retention_pct NOTIFY statsChanged)
  Q_PROPERTY(int studiedToday READ studied_today NOTIFY statsChanged)
  // Empty when the streak is not at risk.
  Q_PROPERTY(QString streakAtRiskMessage READ streak_at_risk_message NOTIFY statsChanged)
  // { date, count, overloaded }, the coming days in order.
  Q_PROPERTY(QVariantList forecast READ forecast NOTIFY statsChanged)

 public:
  explicit DashboardViewModel(QObject* parent = nullptr);
  // For tests: the core and the pool its work runs on (null: Qt's shared pool).
  DashboardViewModel(std::shared_ptr<dashboard::DashboardCore> core, QThreadPool* pool, QObject* parent = nullptr);

  app::AppServices* services() const { return services_; }
  void set_services(app::AppServices* services);

  bool is_loading() const { return is_loading_; }
  bool has_loaded_once() const { return has_loaded_once_; }
  QVariantList deck_rows() const { return deck_rows_; }
  int deck_count() const { return static_cast<int>(decks_.size()); }
  int streak() const { return static_cast<int>(stats_.streak); }
  int longest_streak() const { return static_cast<int>(stats_.longest_streak); }
  int gems() const { return static_cast<int>(stats_.gems); }
  int total_due() const { return static_cast<int>(stats_.total_due); }
  int total_new() const { return static_cast<int>(stats_.total_new); }
  double retention_pct() const { return stats_.retention_pct; }
  int studied_today() const { return static_cast<int>(stats_.studied_today); }
  QString streak_at_risk_message() const { return streak_at_risk_message_; }
  QVariantList forecast() const;

  const std::vector<dashboard::DashboardDeck>& decks() const { return decks_; }
  const dashboard::DashboardStats& stats() const { return stats_; }

  // Unforced, does nothing once a load has ended.
  Q_INVOKABLE void load(bool force);
  Q_INVOKABLE void toggleCollapsed(const QString& id);
  // Reloads after a successful create; a failure goes to `error`.
  Q_INVOKABLE void createDeck(const QString& name, const QString& description);
  // Moves `id` under `parentId` (empty: top level). Refused (false, nothing
  // called) for an unknown deck or parent, the deck itself, or its current
  // parent; the core refuses a move into the deck's own subtree. The
  // outcome arrives as moveFinished (an empty text on success, then a reload).
  Q_INVOKABLE bool moveDeck(const QString& id, const QString& parentId);
  // Deletes the deck with its whole subtree; the rows go at once and a
  // reload follows. A failure keeps the rows and goes to `error`.
  Q_INVOKABLE void deleteDeck(const QString& id);
  // A row's short count: "999", "1.1k", "25.9k".
  Q_INVOKABLE QString compactCount(qint64 count) const;

 signals:
  void servicesChanged();
  void loadingChanged();
  void deckRowsChanged();
  void statsChanged();
  void moveFinished(const QString& error);

 private:
  void apply(std::optional<dashboard::DashboardSnapshot>& snapshot);
  void finish_load();
  void set_decks(std::vector<dashboard::DashboardDeck> decks);
  void rebuild_rows();
  void remove_subtree(const std::string& id);
  std::string user_id() const;

  QPointer<app::AppServices> services_;
  std::shared_ptr<dashboard::DashboardCore> core_;
  bool is_loading_ = true;
  bool has_loaded_once_ = false;
  std::vector<dashboard::DashboardDeck> decks_;
  std::set<std::string> collapsed_;
  dashboard::DashboardStats stats_;
  std::vector<dashboard::HeatmapDay> heatmap_;
  std::vector<dashboard::ForecastDay> forecast_;
  QString streak_at_risk_message_;
  QVariantList deck_rows_;
};

}  // namespace travik::features
