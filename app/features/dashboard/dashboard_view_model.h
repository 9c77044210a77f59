// The home screen's model: the decks as an indented tree, the day's
// numbers, the heatmap and forecast, and the deck actions (create, move,
// delete, import). Loads run on a worker; a load that a newer one
// superseded is dropped, so a deleted deck never comes back with a slow
// older answer. The change notifications of the application (a finished
// review session, changed cards or decks, an import) force a reload; its
// own changes are posted with userInfo { source: "dashboard" } and not
// reloaded twice. A "travik.reviewSessionCompleted" post may carry the
// session's own streak update as userInfo { streakResult: {
// milestoneReached, streakFreezeUsed } }: that is the one the celebration
// shows, since the dashboard's later update of the same day finds neither.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "celebration_tracker.h"
#include "dashboard_core.h"
#include "dashboard_import.h"
#include "dashboard_neighbours.h"
#include "deck_list_rows.h"

namespace travik::features {

class DashboardViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  // True from creation until the first load ends, during every load and
  // while an import runs.
  Q_PROPERTY(bool isLoading READ is_loading NOTIFY loadingChanged)
  Q_PROPERTY(bool hasLoadedOnce READ has_loaded_once NOTIFY loadingChanged)
  // Visible tree rows: { id, name, displayName, description, parentId, depth,
  // hasChildren, collapsed, cardCount, dueCount, reviewDueCount, newCount,
  // learningCount, estMinutes, masteryPct }; a folder row holds its
  // subtree's totals. dueCount is everything due, learning cards included;
  // reviewDueCount the due cards beside learningCount and newCount.
  Q_PROPERTY(QVariantList deckRows READ deck_rows NOTIFY deckRowsChanged)
  Q_PROPERTY(int deckCount READ deck_count NOTIFY deckRowsChanged)
  // Every deck as { id, name, displayName, parentId }, the core's order:
  // the candidates of the move sheet.
  Q_PROPERTY(QVariantList allDecks READ all_decks NOTIFY deckRowsChanged)
  // The deck "study" means when no deck is named; empty when none has due
  // or new cards.
  Q_PROPERTY(QString nextStudyDeckId READ next_study_deck_id NOTIFY deckRowsChanged)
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
  // Review counts of the last 365 local days, oldest first.
  Q_PROPERTY(QVariantList heatmapCounts READ heatmap_counts NOTIFY statsChanged)
  // Anything to show in the streak, activity and forecast cards.
  Q_PROPERTY(bool hasActivity READ has_activity NOTIFY statsChanged)
  // The stored daily goal in cards ("dailyGoalTarget", 20 until chosen).
  Q_PROPERTY(int dailyGoalTarget READ daily_goal_target WRITE set_daily_goal_target NOTIFY dailyGoalTargetChanged)
  // The add-widget prompt was dismissed ("widgetPromptDone").
  Q_PROPERTY(bool widgetPromptDone READ widget_prompt_done WRITE set_widget_prompt_done NOTIFY widgetPromptDoneChanged)
  // The hero panel for the stored daily goal; they change with the numbers,
  // the goal and the prompt's dismissal. The add-widget prompt shows once
  // the goal is met on a streak of two days or more, until dismissed.
  Q_PROPERTY(QString heroHeadline READ hero_headline NOTIFY heroChanged)
  Q_PROPERTY(QString heroSubtitle READ hero_subtitle NOTIFY heroChanged)
  Q_PROPERTY(bool dailyGoalMet READ daily_goal_met NOTIFY heroChanged)
  Q_PROPERTY(bool showsWidgetPrompt READ shows_widget_prompt NOTIFY heroChanged)
  // The stat tiles: { value, tone, spoken } and { value, enabled, spoken,
  // hint }; tone is one of "success", "warning", "primary", "destructive",
  // "muted".
  Q_PROPERTY(QVariantMap retentionTile READ retention_tile NOTIFY statsChanged)
  Q_PROPERTY(QVariantMap dueTile READ due_tile NOTIFY statsChanged)
  // { freezeUsed, milestone, bonusGems } after a streak update; empty once
  // the screen consumed it (consumeStreakCelebration).
  Q_PROPERTY(QVariantMap streakCelebration READ streak_celebration NOTIFY streakCelebrationChanged)
  // The last package import's report { fileName, deckName, decks, cards,
  // failed, media, reviews, tags, warnings, mergedCards, errors } while it
  // is pending; mergedCards says how many of the package's cards became
  // one card each (empty when none did).
  Q_PROPERTY(QVariantMap lastImportReport READ last_import_report NOTIFY importReportChanged)
  Q_PROPERTY(bool showDiffReport READ show_diff_report WRITE set_show_diff_report NOTIFY importReportChanged)
  // The friends with the most reviews over the last seven local days: at
  // most five { id, handle, total7d }, best week first, ties in the friend
  // graph's order; friends without reviews are left out.
  Q_PROPERTY(QVariantList friendsThisWeek READ friends_this_week NOTIFY friendsThisWeekChanged)

 public:
  explicit DashboardViewModel(QObject* parent = nullptr);
  // For tests: the core and the pool its work runs on (null: the services' pool, or one of its own).
  DashboardViewModel(std::shared_ptr<dashboard::DashboardCore> core, QThreadPool* pool, QObject* parent = nullptr);

  void set_neighbours(std::shared_ptr<dashboard::DashboardNeighbours> neighbours);
  // The settings file of the daily goal; the services' file when not set.
  void set_settings_file(const QString& path) { settings_file_ = path; }

  bool is_loading() const { return is_loading_ || importing_ > 0; }
  bool has_loaded_once() const { return has_loaded_once_; }
  QVariantList deck_rows() const { return deck_rows_; }
  int deck_count() const { return static_cast<int>(decks_.size()); }
  QVariantList all_decks() const;
  QString next_study_deck_id() const;
  int streak() const { return static_cast<int>(stats_.streak); }
  int longest_streak() const { return static_cast<int>(stats_.longest_streak); }
  int gems() const { return static_cast<int>(stats_.gems); }
  int total_due() const { return static_cast<int>(stats_.total_due); }
  int total_new() const { return static_cast<int>(stats_.total_new); }
  double retention_pct() const { return stats_.retention_pct; }
  int studied_today() const { return static_cast<int>(stats_.studied_today); }
  QString streak_at_risk_message() const { return streak_at_risk_message_; }
  QVariantList forecast() const;
  QVariantList heatmap_counts() const;
  bool has_activity() const;
  int daily_goal_target() const;
  void set_daily_goal_target(int target);
  bool widget_prompt_done() const;
  void set_widget_prompt_done(bool done);
  QVariantMap streak_celebration() const { return celebrations_.streak_celebration(); }
  QVariantMap last_import_report() const { return import_.report(); }
  bool show_diff_report() const { return import_.report_shown(); }
  QVariantList friends_this_week() const;
  void set_show_diff_report(bool show);
  QString hero_headline() const;
  QString hero_subtitle() const;
  bool daily_goal_met() const;
  bool shows_widget_prompt() const;
  QVariantMap retention_tile() const;
  QVariantMap due_tile() const;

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
  // The move sheet's rows for `id`: { id, title, depth, isCurrent }, the top
  // level first, then every deck outside its subtree as a tree.
  Q_INVOKABLE QVariantList moveDestinations(const QString& id) const;
  // Deletes the deck with its whole subtree; the rows go at once and a
  // reload follows. A failure keeps the rows and goes to `error`.
  Q_INVOKABLE void deleteDeck(const QString& id);
  // Imports a deck file (".travik" archive or Anki package); a success
  // reloads, and a package import leaves its report pending
  // (showDiffReport). Failures go to `error` as "Import failed: ...".
  Q_INVOKABLE void importFile(const QUrl& file);
  // The report was closed: it is no longer pending.
  Q_INVOKABLE void dismissImportReport();
  // Hides today's streak warning at once and tells the core.
  Q_INVOKABLE void dismissStreakAlert();
  // The screen showed (or chose not to show) the celebration.
  Q_INVOKABLE void consumeStreakCelebration();
  // Which celebration to show as the screen comes up: { kind: "none",
  // "welcomeBack", "perfectDay" or "levelUp", days, cards, level, bonusGems }.
  // What was shown is remembered per user in the settings, so each shows
  // once; nothing is decided from the numbers before a load has succeeded.
  Q_INVOKABLE QVariantMap checkCelebrations(int daysSinceReview, bool milestoneShowing);
  // A row's short count: "999", "1.1k", "25.9k".
  Q_INVOKABLE QString compactCount(qint64 count) const;
  // "70%" from 1 % on, else empty; "~12m", empty for 0.
  Q_INVOKABLE QString percentText(double mastery) const;
  Q_INVOKABLE QString minutesText(qint64 minutes) const;
  // { title, message, confirm, cancel } of the delete confirmation.
  Q_INVOKABLE QVariantMap deleteDialogTexts(const QString& id) const;
  // The streak card: { tier, tierName, hint, unit, days (30 booleans,
  // oldest first), fullWeek, caption, summary }.
  Q_INVOKABLE QVariantMap streakCard() const;

 signals:
  void loadingChanged();
  void deckRowsChanged();
  void statsChanged();
  void dailyGoalTargetChanged();
  void widgetPromptDoneChanged();
  void heroChanged();
  void streakCelebrationChanged();
  void importReportChanged();
  void moveFinished(const QString& error);
  void friendsThisWeekChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void on_event(const QString& name, const QVariantMap& info);
  // Another user signed in or out: their own decks and figures, at once.
  void follow_signed_in_user();
  void apply(std::optional<dashboard::DashboardSnapshot>& snapshot);
  void finish_load();
  void set_decks(std::vector<dashboard::DashboardDeck> decks);
  void rebuild_rows();
  void remove_subtree(const std::string& id);
  void refresh_widget_snapshot();
  // `streak`: the length after the update that saw the milestone or freeze.
  void publish_streak_celebration(bool freeze_used, int64_t milestone, int64_t streak);
  void set_importing(int delta);
  dashboard::DashboardImport::Hooks import_hooks();
  std::string user_id() const;
  // Follows the neighbours' friends; each change rebuilds the week's list
  // once, on a later turn of the event loop.
  void watch_friends();
  void relay_hero_changes();
  void rebuild_friends_this_week();
  QString settings_file() const;

  std::string followed_user_;  // the signed-in user the last change named
  std::shared_ptr<dashboard::DashboardCore> core_;
  std::shared_ptr<dashboard::DashboardNeighbours> neighbours_;
  QPointer<QObject> friends_watch_;  // its death ends the current watch
  bool friends_rebuild_queued_ = false;
  std::vector<dashboard::FriendStatSummary> friends_this_week_;
  QString settings_file_;
  bool is_loading_ = true;
  bool has_loaded_once_ = false;
  int importing_ = 0;
  std::vector<dashboard::DashboardDeck> decks_;
  std::set<std::string> collapsed_;
  dashboard::DashboardStats stats_;
  std::vector<dashboard::HeatmapDay> heatmap_;
  std::vector<dashboard::ForecastDay> forecast_;
  QString streak_at_risk_message_;
  QVariantList deck_rows_;
  dashboard::CelebrationTracker celebrations_;
  dashboard::DashboardImport import_{import_hooks()};
  mutable std::optional<int> daily_goal_;
  bool stats_loaded_ = false;
};

}  // namespace travik::features
