// What the dashboard hands to the parts of the application around it that
// live in other features, and what it reads from them: the desktop widget's
// snapshot, the system's deck index, the streak-milestone notification, and
// the friends with their review counts. Each of those features fills this
// in for itself; until then `LocalNeighbours` stands in: nothing written
// anywhere. Who is signed in is the services' to say, read at each use.
#pragma once

#include <QDate>
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dashboard_records.h"
#include "friends_week.h"

namespace travik::features::dashboard {

// The last-review day the widget shows, from the current numbers rather
// than the stored date: today after a review today, yesterday for a live
// streak without one, none without a streak.
enum class WidgetReviewDay { today, yesterday, none };
WidgetReviewDay widget_review_day(const DashboardStats& stats);

class DashboardNeighbours {
 public:
  virtual ~DashboardNeighbours() = default;

  // After every load and streak update; failures stay with the writer.
  virtual void write_widget_snapshot(int64_t due, int64_t streak, int64_t longest_streak, int64_t gems,
                                     std::optional<QDate> last_review) = 0;
  // The decks of the last load, in the core's order.
  virtual void index_decks(const std::vector<DashboardDeck>& decks) = 0;
  // A streak milestone of `days` (> 0) was reached; the notification honours
  // the user's own setting.
  virtual void streak_milestone_reached(int64_t days) = 0;

  // The friends, in the friend graph's order, and their daily review
  // counts by friend id, as they are now; none without a friend graph.
  virtual std::vector<FriendEntry> friends() const { return {}; }
  virtual std::map<std::string, std::vector<FriendDayCount>> friend_counts() const { return {}; }
  // `changed` runs on the main thread after each change of either, for as
  // long as `receiver` lives.
  virtual void watch_friends(QObject* /*receiver*/, std::function<void()> /*changed*/) {}
};

class LocalNeighbours final : public DashboardNeighbours {
 public:
  void write_widget_snapshot(int64_t, int64_t, int64_t, int64_t, std::optional<QDate>) override {}
  void index_decks(const std::vector<DashboardDeck>&) override {}
  void streak_milestone_reached(int64_t) override {}
};

}  // namespace travik::features::dashboard
