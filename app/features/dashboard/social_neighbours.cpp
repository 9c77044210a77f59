/*
 * Answers the dashboard's friend questions from the shared friend graph and statistics services,
 * turning their Qt ids and strings into standard-library records. Both services are held as
 * guarded pointers that may be null, and each is checked on its own, so without one only its part
 * of the answers is empty. Results are copies built on each call, so a caller reads again after
 * the change callback.
 */
#include "social_neighbours.h"

#include "app/features/social/social_records.h"

namespace travik::features::dashboard {

// A null `inner` becomes a LocalNeighbours, because the forwarding overrides dereference inner_
// without a check.
SocialNeighbours::SocialNeighbours(std::shared_ptr<DashboardNeighbours> inner, social::FriendGraphService* graph,
                                   social::SocialStatsService* stats)
    : inner_(inner ? std::move(inner) : std::make_shared<LocalNeighbours>()), graph_(graph), stats_(stats) {}

std::shared_ptr<SocialNeighbours> SocialNeighbours::over(std::shared_ptr<DashboardNeighbours> inner,
                                                         app::AppServices& services) {
  return std::make_shared<SocialNeighbours>(std::move(inner), social::FriendGraphService::of(services),
                                            social::SocialStatsService::of(services));
}

std::vector<FriendEntry> SocialNeighbours::friends() const {
  std::vector<FriendEntry> entries;
  if (!graph_) return entries;
  for (const social::Friend& f : graph_->friends())
    entries.push_back({social::id_text(f.id).toStdString(), f.handle.toStdString()});
  return entries;
}

std::map<std::string, std::vector<FriendDayCount>> SocialNeighbours::friend_counts() const {
  std::map<std::string, std::vector<FriendDayCount>> counts;
  if (!stats_) return counts;
  for (auto it = stats_->friend_counts().cbegin(); it != stats_->friend_counts().cend(); ++it) {
    // The entry is created before the day loop, so a friend without counted days is still listed,
    // with an empty vector.
    auto& rows = counts[social::id_text(it.key()).toStdString()];
    for (const social::FriendDayCount& day : it.value())
      rows.push_back({day.review_date.toStdString(), day.review_count});
  }
  return counts;
}

void SocialNeighbours::watch_friends(QObject* receiver, std::function<void()> changed) {
  // `receiver` is the connection's context: Qt drops the connection when it is destroyed, so
  // `changed` does not run after that. Each call adds connections, so watching twice notifies
  // twice.
  if (graph_) QObject::connect(graph_, &social::FriendGraphService::friendsChanged, receiver, changed);
  if (stats_) QObject::connect(stats_, &social::SocialStatsService::friendCountsChanged, receiver, changed);
}

}  // namespace travik::features::dashboard
