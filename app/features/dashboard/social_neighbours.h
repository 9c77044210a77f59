// The dashboard's neighbours with the friend graph beside them: the
// friends and their review counts come from the application's shared
// friend graph and statistics services; everything else goes to `inner`.
#pragma once

#include <QPointer>
#include <memory>

#include "app/features/social/friend_graph_service.h"
#include "app/features/social/social_stats_service.h"
#include "app/shell/frame/app_services.h"
#include "dashboard_neighbours.h"

namespace travik::features::dashboard {

class SocialNeighbours final : public DashboardNeighbours {
 public:
  SocialNeighbours(std::shared_ptr<DashboardNeighbours> inner, social::FriendGraphService* graph,
                   social::SocialStatsService* stats);
  // Over the application's shared services.
  static std::shared_ptr<SocialNeighbours> over(std::shared_ptr<DashboardNeighbours> inner, app::AppServices& services);

  void write_widget_snapshot(int64_t due, int64_t streak, int64_t longest_streak, int64_t gems,
                             std::optional<QDate> last_review) override {
    inner_->write_widget_snapshot(due, streak, longest_streak, gems, last_review);
  }
  void index_decks(const std::vector<DashboardDeck>& decks) override { inner_->index_decks(decks); }
  void streak_milestone_reached(int64_t days) override { inner_->streak_milestone_reached(days); }

  std::vector<FriendEntry> friends() const override;
  std::map<std::string, std::vector<FriendDayCount>> friend_counts() const override;
  void watch_friends(QObject* receiver, std::function<void()> changed) override;

 private:
  std::shared_ptr<DashboardNeighbours> inner_;
  QPointer<social::FriendGraphService> graph_;
  QPointer<social::SocialStatsService> stats_;
};

}  // namespace travik::features::dashboard
