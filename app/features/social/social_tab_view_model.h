// The Friends tab: the leaderboard and the activity chart over the chosen
// window (7 or 30 local days), rebuilt whenever the counts, the friends,
// the window or the order change, and the rank snapshot that shows who
// moved since the account's last visit (one per account, under
// kLeaderboardSnapshotKey + "." + the account's upper-case id; written once
// per instance and account, after the first refresh that leaves two rows
// or more). Choosing another window asks the statistics for that span.
#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "friend_graph_service.h"
#include "social_stats_service.h"
#include "social_tab_rebuild.h"

namespace travik::features::social {

inline constexpr char kLeaderboardSnapshotKey[] = "travik.social.leaderboard.snapshot";

struct SocialTabSetup {
  FriendGraphService* graph = nullptr;
  SocialStatsService* stats = nullptr;
  std::function<std::optional<QUuid>()> user_id;
  QString settings_file;  // where the rank snapshot lives
};

class SocialTabViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int windowDays READ window_days WRITE set_window_days NOTIFY windowChanged)
  Q_PROPERTY(bool sortByStreak READ sort_by_streak WRITE set_sort_by_streak NOTIFY sortChanged)
  // [{ id, handle, isLocalUser, totalReviews, dailyCounts, coStudyStreak, rankDelta, rank }]
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  // The rows whose handle contains `searchText`, the user's own always.
  Q_PROPERTY(QVariantList filteredRows READ filtered NOTIFY rowsChanged)
  Q_PROPERTY(QString searchText READ search_text WRITE set_search_text NOTIFY rowsChanged)
  // [{ userId, handle, label, colour, isLocalUser, points: [{ id, day, count }] }]
  Q_PROPERTY(QVariantList chartSeries READ chart_series NOTIFY rowsChanged)
  Q_PROPERTY(int chartTotal READ chart_total NOTIFY rowsChanged)
  Q_PROPERTY(int chartMax READ chart_max NOTIFY rowsChanged)
  // [{ handle, count, daysAgo, countText, dayText }]
  Q_PROPERTY(QVariantList recentActivity READ recent NOTIFY rowsChanged)
  Q_PROPERTY(bool isLoading READ loading NOTIFY loadingChanged)

 public:
  explicit SocialTabViewModel(QObject* parent = nullptr);
  explicit SocialTabViewModel(SocialTabSetup setup, QObject* parent = nullptr);

  int window_days() const { return static_cast<int>(window_); }
  void set_window_days(int days);
  bool sort_by_streak() const { return sort_ == SortKey::streak_desc; }
  void set_sort_by_streak(bool by_streak);
  const QList<LeaderboardRow>& leaderboard() const { return output_.rows; }
  const QList<ChartPoint>& points() const { return output_.points; }
  QVariantList rows() const;
  QVariantList filtered() const;
  QString search_text() const { return search_text_; }
  void set_search_text(const QString& text);
  QVariantList chart_series() const;
  int chart_total() const;
  int chart_max() const;
  QVariantList recent() const;
  bool loading() const { return loading_ > 0; }

  // Asks the statistics for the window's span; the rows follow.
  Q_INVOKABLE void refresh();

 signals:
  void windowChanged();
  void sortChanged();
  void rowsChanged();
  void loadingChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void attach();
  void schedule_rebuild();
  void rebuild();
  // The account's ranks as its snapshot held them when this instance first
  // read it (its own later snapshot does not replace them).
  const QHash<QUuid, int>& previous_ranks_of(const QUuid& user);
  void save_snapshot(const QUuid& user);

  SocialTabSetup setup_;
  TimeWindow window_ = TimeWindow::seven_day;
  SortKey sort_ = SortKey::total_reviews_desc;
  QString search_text_;
  SocialTabOutput output_;
  QHash<QUuid, QHash<QUuid, int>> previous_ranks_;  // by account
  QSet<QUuid> snapshots_saved_;                     // the accounts this instance wrote one for
  bool rebuild_pending_ = false;
  int loading_ = 0;
};

}  // namespace travik::features::social
