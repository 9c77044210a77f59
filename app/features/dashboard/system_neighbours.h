// The dashboard's neighbours in a running application: the widget snapshot
// and the deck index go to the desktop hooks of app/system.
#pragma once

#include "app/system/system_hooks.h"
#include "dashboard_neighbours.h"

namespace travik::features::dashboard {

class SystemNeighbours final : public DashboardNeighbours {
 public:
  // `hooks` outlives this object (the shell owns both for the whole run).
  explicit SystemNeighbours(const system::SystemHooks& hooks) : hooks_(hooks) {}

  void write_widget_snapshot(int64_t due, int64_t streak, int64_t longest_streak, int64_t gems,
                             std::optional<QDate> last_review) override;
  void index_decks(const std::vector<DashboardDeck>& decks) override;
  // Streak milestones reach the user through notifications, which are not
  // part of the desktop hooks yet.
  void streak_milestone_reached(int64_t) override {}

 private:
  const system::SystemHooks& hooks_;
};

}  // namespace travik::features::dashboard
