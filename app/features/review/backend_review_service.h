// ReviewBackend over the shell's backend client, for the signed-in user the
// account source names. Signed out, or with no backend configured, nothing
// is sent and nothing is logged; a refused or failed request goes to the
// application log only, as a note (the leaderboard and the marker are
// extras).
#pragma once

#include <QPointer>
#include <functional>
#include <optional>

#include "app/shell/backend/backend_client.h"
#include "app/shell/travik_logger.h"
#include "review_backend.h"

namespace travik::features::review {

// The signed-in user: the id and the access token the backend checks it by.
struct BackendUser {
  QString id;
  QString access_token;
};

class BackendReviewService final : public ReviewBackend {
 public:
  using CurrentUser = std::function<std::optional<BackendUser>()>;
  // Where the day's marker goes instead of a request of its own (the sync
  // service, which retries); false when it was not taken, and it is sent
  // here then.
  using MarkerRoute = std::function<bool(const QString& user_id, const QString& day, int day_total)>;

  // `client` and `logger` (may be null) must outlive the service.
  BackendReviewService(app::BackendClient& client, CurrentUser current_user, app::TravikLogger* logger,
                       MarkerRoute marker_route = nullptr);

  void submit_best(const LifeDrainBest& best) override;
  void write_review_marker(const QString& user_id, const QString& day, int day_total) override;
  void fetch_friend_leaderboard(
      std::function<void(std::vector<travik::review::LifeDrainLeaderboardRow>)> done) override;

  // The largest leaderboard reply read, and how long it may take.
  static constexpr qint64 kMaxLeaderboardReplyBytes = 256 * 1024;
  static constexpr int kLeaderboardTimeoutMs = 15000;

 private:
  app::BackendClient& client_;
  CurrentUser current_user_;
  QPointer<app::TravikLogger> logger_;
  MarkerRoute marker_route_;
};

}  // namespace travik::features::review
