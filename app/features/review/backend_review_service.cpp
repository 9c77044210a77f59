/*
 * Sends life drain scores and daily review markers to the backend and fetches the friends'
 * leaderboard, each time as the user signed in at that moment. Each method first needs a current
 * user and a configured client; without them the two writes stop and the fetch answers with an
 * empty list. The writes are upserts that name their key columns, so a repeat aims at the same
 * row. Reply callbacks capture a guarded logger pointer and not the service, so they use none of
 * its members.
 */
#include "backend_review_service.h"

#include <QJsonArray>
#include <QJsonObject>

namespace travik::features::review {

BackendReviewService::BackendReviewService(app::BackendClient& client, CurrentUser current_user,
                                           app::TravikLogger* logger, MarkerRoute marker_route)
    : client_(client),
      current_user_(std::move(current_user)),
      logger_(logger),
      marker_route_(std::move(marker_route)) {}

void BackendReviewService::submit_best(const LifeDrainBest& best) {
  const auto user = current_user_ ? current_user_() : std::nullopt;
  if (!user || !client_.configured()) return;
  // The id is lowered so that one user gives one key whatever case the account source uses. No
  // comparison with the stored score is made here: what is passed in is what is sent.
  const QJsonObject row{{"user_id", user->id.toLower()},
                        {"best_score", qint64(best.score)},
                        {"cards_survived", qint64(best.cards_survived)},
                        {"accuracy", qint64(best.accuracy)},
                        {"max_combo", qint64(best.max_combo)}};
  QPointer<app::TravikLogger> logger = logger_;
  client_.upsert("life_drain_scores", QJsonArray{row}, "user_id", user->access_token,
                 [logger](std::optional<QByteArray> body) {
                   if (body || !logger) return;
                   logger->info("BackendReviewService: submit_best unavailable: the backend refused the score",
                                "BackendReviewService::submit_best");
                 });
}

void BackendReviewService::write_review_marker(const QString& user_id, const QString& day, int day_total) {
  const auto user = current_user_ ? current_user_() : std::nullopt;
  if (!user || !client_.configured() || day_total <= 0) return;
  // Counted for someone who is no longer signed in: never sent as another's.
  if (user_id.compare(user->id, Qt::CaseInsensitive) != 0) return;
  // The route is asked first, and a true from it ends the call, so the marker is not sent a second
  // time from here. It receives user_id as passed in, not lowered.
  if (marker_route_ && marker_route_(user_id, day, day_total)) return;
  // review_count carries the day's total, not an increment: a call with 12 after one with 10 sends
  // 12, not 2, so a lost marker is made good by the next one that day.
  const QJsonObject row{{"user_id", user->id.toLower()}, {"review_date", day}, {"review_count", day_total}};
  QPointer<app::TravikLogger> logger = logger_;
  client_.upsert("daily_review_marker", QJsonArray{row}, "user_id,review_date", user->access_token,
                 [logger](std::optional<QByteArray> body) {
                   if (body || !logger) return;
                   logger->info("SyncService: daily_review_marker emit failed: the backend refused the marker",
                                "BackendReviewService::write_review_marker");
                 });
}

// Every path calls `done` once: without a user or backend before this method returns, otherwise
// from the reply callback. An empty list can mean signed out, a failed request, an unreadable
// reply or no rows; only the log tells them apart.
void BackendReviewService::fetch_friend_leaderboard(
    std::function<void(std::vector<travik::review::LifeDrainLeaderboardRow>)> done) {
  const auto user = current_user_ ? current_user_() : std::nullopt;
  if (!user || !client_.configured()) {
    done({});
    return;
  }
  QPointer<app::TravikLogger> logger = logger_;
  const auto unavailable = [logger](const QString& why) {
    if (logger) {
      logger->info("BackendReviewService: get_friend_life_drain_scores unavailable: " + why,
                   "BackendReviewService::fetch_friend_leaderboard");
    }
  };
  client_.rpc("get_friend_life_drain_scores", QJsonObject{},
              [done = std::move(done), unavailable](std::optional<QByteArray> body) {
                if (!body) {
                  unavailable("the request failed or the backend refused it");
                  return done({});
                }
                auto reply = travik::review::decode_leaderboard_reply(*body);
                if (!reply) {
                  unavailable("the reply is not a list of rows");
                  return done({});
                }
                // Unreadable rows do not fail the reply: with 2 skipped, the log says so and the
                // remaining rows are still delivered.
                if (reply->skipped > 0)
                  unavailable(QString("%1 rows could not be read and are left out").arg(reply->skipped));
                done(std::move(reply->rows));
              },
              user->access_token, {kMaxLeaderboardReplyBytes, kLeaderboardTimeoutMs});
}

}  // namespace travik::features::review
