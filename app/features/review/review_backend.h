// What a review session tells the hosted backend: a life-drain best for the
// friends leaderboard and the day's review count for friends. Signed out (or
// with no backend configured) nothing is sent. Calls are made on the main
// thread and never fail outward: the backend is an extra.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "review/logic/leaderboard_rows.h"

namespace travik::features::review {

struct LifeDrainBest {
  std::int64_t score = 0;
  std::int64_t cards_survived = 0;
  std::int64_t accuracy = 0;  // whole percent
  std::int64_t max_combo = 0;
};

class ReviewBackend {
 public:
  virtual ~ReviewBackend() = default;
  // A run that beat every earlier run of this user on this machine.
  virtual void submit_best(const LifeDrainBest& best) = 0;
  // `user_id`'s review count of `day` ("yyyy-MM-dd", local) so far: the day's
  // total, so that a later session of the day never replaces an earlier one's.
  // Sent only while that user is signed in; dropped otherwise.
  virtual void write_review_marker(const QString& user_id, const QString& day, int day_total) = 0;
  // The friends' best runs, in the backend's order, handed to `done` on the
  // main thread: empty when signed out (nothing is asked then) or when the
  // backend fails; rows that are not complete entries are left out.
  virtual void fetch_friend_leaderboard(
      std::function<void(std::vector<travik::review::LifeDrainLeaderboardRow>)> done) = 0;
};

}  // namespace travik::features::review
