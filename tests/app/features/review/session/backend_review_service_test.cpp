// What the review session sends the hosted backend, checked against a local
// server on 127.0.0.1.
#include "app/features/review/backend_review_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include "tests/app/shell/qt_application.h"
#include "tests/support/llm_test_server.h"

namespace travik::features::review {
namespace {

using testing::LlmTestServer;
using testing::ScriptedReply;

// Written in upper case so that the tests can tell whether an id was lower-cased on its way out or
// compared without regard to case.
const QString kUser = "0A1B2C3D-AAAA-4BBB-8CCC-DDDDEEEEFFFF";

// Gives each test its own local server, logger and signed-in user. A test builds the client and
// service as locals, which are destroyed before these members, so the logger pointer and the
// captured `this` stay valid for the service's whole life. Replies are queued on the server before
// the call that needs them.
class BackendReviewServiceTest : public ::testing::Test {
 protected:
  // The helpers below pump Qt's event loop, which needs an application object first.
  void SetUp() override { app::test::ensure_qt_application(); }

  app::BackendConfig config() const {
    app::BackendConfig c;
    c.supabase_url = QString::fromStdString(server.base_url());
    c.supabase_anon_key = "anon";
    return c;
  }

  // Pumps events in slices of up to 20 ms until the server has seen `count` requests, or for about
  // five seconds. Sleeping instead would hold up whatever the event loop has to deliver. It proves
  // arrival only: the reply may not have been handled yet, and more requests may follow.
  bool wait_for_requests(std::size_t count) {
    QElapsedTimer timer;
    timer.start();
    while (server.request_count() < count) {
      if (timer.elapsed() > 5000) return server.request_count() >= count;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }

  // Used before checking that something was not sent: a count read straight after the call could
  // miss a request still on its way. It uses up its 200 ms each time, so it suits absence checks
  // and not waits for a known event.
  void settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  LlmTestServer server;
  app::TravikLogger logger{app::AppClock::system()};
  // Handed to the services through a callback that returns this optional; an empty one means
  // signed out.
  std::optional<BackendUser> user = BackendUser{kUser, "user-token"};
};

TEST_F(BackendReviewServiceTest, SignedOutOrUnconfiguredNothingIsSent) {
  app::BackendClient configured(config());
  BackendReviewService signed_out(
      configured, [] { return std::nullopt; }, &logger);
  signed_out.submit_best({877, 7, 77, 4});
  signed_out.write_review_marker(kUser, "2024-05-01", 12);
  bool answered = false;
  // No events are pumped before the check, so the callback has to run inside the call itself. A
  // screen waiting for the leaderboard thus gets its empty answer even when signed out.
  signed_out.fetch_friend_leaderboard(
      [&](std::vector<travik::review::LifeDrainLeaderboardRow> rows) { answered = rows.empty(); });
  EXPECT_TRUE(answered);  // at once, with nothing

  // A default config names no backend, so here a signed-in user is not enough to send anything.
  app::BackendClient unconfigured(app::BackendConfig{});
  BackendReviewService no_backend(
      unconfigured, [this] { return user; }, &logger);
  no_backend.submit_best({877, 7, 77, 4});
  no_backend.write_review_marker(kUser, "2024-05-01", 12);
  // One wait covers both services, since a request from the signed-out one would also have arrived
  // by now. The empty log shows that being signed out or unconfigured is not treated as a failure.
  settle();
  EXPECT_EQ(server.request_count(), 0u);
  EXPECT_TRUE(logger.entries().empty());
}

TEST_F(BackendReviewServiceTest, ABestIsUpsertedAsTheUsersOneRowWithTheUsersToken) {
  server.enqueue(ScriptedReply::json(201, ""));
  app::BackendClient client(config());
  BackendReviewService service(
      client, [this] { return user; }, &logger);
  // The values are score, cards survived, accuracy and best combo, as the row checks below show.
  service.submit_best({877, 7, 77, 4});
  ASSERT_TRUE(wait_for_requests(1));
  const auto request = server.last_request();
  EXPECT_EQ(request.method, "POST");
  // The conflict column and the merge preference work together: PostgREST then updates the user's
  // existing row instead of refusing a second one with the same key.
  EXPECT_EQ(request.target, "/rest/v1/life_drain_scores?on_conflict=user_id");
  EXPECT_EQ(request.header("Authorization").value_or(""), "Bearer user-token");
  EXPECT_NE(request.header("Prefer").value_or("").find("resolution=merge-duplicates"), std::string::npos);
  const auto rows = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).array();
  ASSERT_EQ(rows.size(), 1);
  const auto row = rows[0].toObject();
  EXPECT_EQ(row.value("user_id").toString(), "0a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff");
  EXPECT_EQ(row.value("best_score").toInteger(), 877);
  EXPECT_EQ(row.value("cards_survived").toInteger(), 7);
  EXPECT_EQ(row.value("accuracy").toInteger(), 77);
  EXPECT_EQ(row.value("max_combo").toInteger(), 4);
}

// The conflict key is the pair of user and day, so a later count for the same day replaces the
// earlier one while other days keep their rows.
TEST_F(BackendReviewServiceTest, TheDaysMarkerIsUpsertedPerUserAndDay) {
  server.enqueue(ScriptedReply::json(201, ""));
  app::BackendClient client(config());
  BackendReviewService service(
      client, [this] { return user; }, &logger);
  service.write_review_marker(kUser, "2024-05-01", 0);  // nothing studied: nothing to tell
  service.write_review_marker(kUser, "2024-05-01", 12);
  ASSERT_TRUE(wait_for_requests(1));
  // The first request has already arrived; this leaves time for a second, which would show that
  // the zero count had been sent too.
  settle();
  ASSERT_EQ(server.request_count(), 1u);
  const auto request = server.last_request();
  EXPECT_EQ(request.target, "/rest/v1/daily_review_marker?on_conflict=user_id,review_date");
  const auto row = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).array()[0].toObject();
  EXPECT_EQ(row.value("review_date").toString(), "2024-05-01");
  EXPECT_EQ(row.value("review_count").toInt(), 12);
}

TEST_F(BackendReviewServiceTest, TheMarkerGoesByItsRouteWhenTakenAndIsSentHereOtherwise) {
  server.enqueue(ScriptedReply::json(201, ""));
  app::BackendClient client(config());
  QStringList routed;
  bool taking = true;
  // The last argument is the route: it returns true when it has taken the marker, and false makes
  // the service send the marker itself. `taking` is captured by reference, so flipping it later
  // changes the answer of this same service.
  BackendReviewService service(
      client, [this] { return user; }, &logger,
      [&](const QString& user_id, const QString& day, int total) {
        if (taking) routed << QString("%1 %2 %3").arg(user_id, day).arg(total);
        return taking;
      });
  service.write_review_marker(kUser, "2024-05-01", 0);
  service.write_review_marker(kUser, "2024-05-01", 12);
  settle();
  // The single entry also shows that a count of 0 is dropped before the route is asked.
  EXPECT_EQ(routed, QStringList{kUser + " 2024-05-01 12"});
  EXPECT_EQ(server.request_count(), 0u);

  taking = false;  // nobody to take it: sent here
  service.write_review_marker(kUser, "2024-05-01", 14);
  ASSERT_TRUE(wait_for_requests(1));
  EXPECT_EQ(server.last_request().target, "/rest/v1/daily_review_marker?on_conflict=user_id,review_date");
}

// A session closed for one account while another is signed in by the time
// its marker goes: the count is not the signed-in user's, so nothing is sent
// (by the route or here), whatever case the id is written in.
TEST_F(BackendReviewServiceTest, AMarkerCountedForAnotherUserIsNotSent) {
  server.enqueue(ScriptedReply::json(201, ""));
  app::BackendClient client(config());
  QStringList routed;
  BackendReviewService routing(
      client, [this] { return user; }, &logger,
      [&](const QString& user_id, const QString&, int) {
        routed << user_id;
        return true;
      });
  // Neither another account's UUID nor the plain word "local" matches the signed-in user, so the
  // route must not be called for either.
  routing.write_review_marker("11111111-2222-4333-8444-555555555555", "2024-05-01", 12);
  routing.write_review_marker("local", "2024-05-01", 12);
  EXPECT_TRUE(routed.isEmpty());
  // The same check without a route, so that the direct way to the server is covered as well.
  BackendReviewService sending(
      client, [this] { return user; }, &logger);
  sending.write_review_marker("11111111-2222-4333-8444-555555555555", "2024-05-01", 12);
  settle();
  EXPECT_EQ(server.request_count(), 0u);

  // The same account in lower case must still match; without this positive case, a service that
  // sent nothing at all would pass the checks above.
  sending.write_review_marker(kUser.toLower(), "2024-05-01", 13);
  ASSERT_TRUE(wait_for_requests(1));
  const auto row = QJsonDocument::fromJson(QByteArray::fromStdString(server.last_request().body)).array()[0].toObject();
  EXPECT_EQ(row.value("user_id").toString(), kUser.toLower());
  EXPECT_EQ(row.value("review_count").toInt(), 13);
}

TEST_F(BackendReviewServiceTest, ARefusalOnlyReachesTheLog) {
  server.enqueue(ScriptedReply::json(401, R"({"message":"JWT expired"})"));
  app::BackendClient client(config());
  BackendReviewService service(
      client, [this] { return user; }, &logger);
  service.submit_best({100, 1, 100, 1});
  ASSERT_TRUE(wait_for_requests(1));
  QElapsedTimer timer;
  // The request's arrival does not mean its 401 has been handled, so the log entry needs a wait of
  // its own.
  timer.start();
  while (logger.entries().empty() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(logger.entries().size(), 1u);
  // A note, not an error: the leaderboard is an extra the game goes on without.
  const app::LogEntry& entry = logger.entries().front();
  EXPECT_EQ(entry.level, app::LogLevel::info);
  EXPECT_EQ(entry.context, "BackendReviewService::submit_best");
  EXPECT_EQ(entry.message, "BackendReviewService: submit_best unavailable: the backend refused the score");
}

// Fetches the friends' rows from a server that answers `reply`; waits for
// the answer.
std::vector<travik::review::LifeDrainLeaderboardRow> fetch_rows(BackendReviewService& service) {
  // The optional keeps "no answer yet" apart from an answer with no rows, which several replies
  // below lead to.
  std::optional<std::vector<travik::review::LifeDrainLeaderboardRow>> rows;
  service.fetch_friend_leaderboard(
      [&](std::vector<travik::review::LifeDrainLeaderboardRow> got) { rows = std::move(got); });
  QElapsedTimer timer;
  timer.start();
  while (!rows && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
  // one. After a timeout the test fails here and goes on with an empty list.
  EXPECT_TRUE(rows.has_value());
  return rows.value_or(std::vector<travik::review::LifeDrainLeaderboardRow>{});
}

// Of the seven elements two remain. Left out are a null handle, an id that is no UUID, a score
// given as a string, a fractional score and an element that is not an object. One bad row must not
// cost the others their place.
TEST_F(BackendReviewServiceTest, FriendsRowsAreReadOneByOneAndBadOnesLeftOut) {
  server.enqueue(ScriptedReply::json(200, R"([
    {"user_id": "0A1B2C3D-AAAA-4BBB-8CCC-DDDDEEEEFFFF", "handle": "<img src=x>", "best_score": 1200,
     "cards_survived": 11, "max_combo": 6},
    {"user_id": "1a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff", "handle": null, "best_score": 5, "cards_survived": 1, "max_combo": 1},
    {"user_id": "not-a-uuid", "handle": "x", "best_score": 5, "cards_survived": 1, "max_combo": 1},
    {"user_id": "2a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff", "handle": "y", "best_score": "5", "cards_survived": 1, "max_combo": 1},
    {"user_id": "3a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff", "handle": "z", "best_score": 2.5, "cards_survived": 1, "max_combo": 1},
    [1, 2, 3],
    {"user_id": "4a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff", "handle": "bo", "best_score": 900, "cards_survived": 8, "max_combo": 3}
  ])"));
  app::BackendClient client(config());
  BackendReviewService service(
      client, [this] { return user; }, &logger);
  const auto rows = fetch_rows(service);
  // The id comes out in lower case, while the handle keeps its markup as plain text, so whatever
  // displays it must not treat it as HTML.
  const std::vector<travik::review::LifeDrainLeaderboardRow> expected = {
      {"0a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff", "<img src=x>", 1200, 11, 6},
      {"4a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff", "bo", 900, 8, 3}};
  EXPECT_EQ(rows, expected);  // in the backend's order
  const auto request = server.last_request();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/rest/v1/rpc/get_friend_life_drain_scores");
  EXPECT_EQ(request.header("Authorization").value_or(""), "Bearer user-token");
  // The body names no user; the bearer token is what tells the backend who is asking.
  EXPECT_EQ(request.body, "{}");
  ASSERT_EQ(logger.entries().size(), 1u);  // the five left out, in one line
  EXPECT_EQ(logger.entries().front().level, app::LogLevel::info);
  EXPECT_EQ(logger.entries().front().context, "BackendReviewService::fetch_friend_leaderboard");
}

TEST_F(BackendReviewServiceTest, AHostileLeaderboardReplyIsBoundedOrRefused) {
  QByteArray many = "[";
  // Makes 150 rows with 200-character handles, more than the limits on rows and handle length. i %
  // 10 keeps the id's first digit to one character, so ids repeat, and the full hundred expected
  // below means that repeats are not merged.
  for (int i = 0; i < 150; ++i) {
    if (i > 0) many += ',';
    many += QString(R"({"user_id":"%1a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff","handle":"%2","best_score":%1,)"
                    R"("cards_survived":1,"max_combo":1})")
                .arg(i % 10)
                .arg(QString(200, QChar('h')))
                .toUtf8();
  }
  many += "]";
  // A readable row, padded past the bound: read whole, it would show.
  const QByteArray oversized =
      R"([{"user_id":"0a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff","handle":"ana","best_score":1,"cards_survived":1,)"
      R"("max_combo":1})" +
      QByteArray(BackendReviewService::kMaxLeaderboardReplyBytes, ' ') + "]";
  struct Case {
    const char* name;
    QByteArray body;
    std::size_t rows;
  };
  // All replies carry status 200, so the body alone decides. In the oversized one the padding is
  // valid JSON whitespace and by itself as long as the limit, which leaves size as the only reason
  // to refuse it.
  const std::vector<Case> cases = {
      {"many rows: the first hundred, handles cut", many, travik::review::kMaxLeaderboardRows},
      {"a body too large is not read", oversized, 0},
      {"not a list", R"({"rows": []})", 0},
      {"not JSON", "<html>502</html>", 0},
  };
  app::BackendClient client(config());
  BackendReviewService service(
      client, [this] { return user; }, &logger);
  // One service handles the cases in turn, so a refused body must not spoil the next fetch.
  for (const Case& c : cases) {
    server.enqueue(ScriptedReply::text(200, c.body.toStdString()));
    const auto rows = fetch_rows(service);
    EXPECT_EQ(rows.size(), c.rows) << c.name;
    // Checks the cut handles of the first case; the other cases have no rows to look at.
    for (const auto& row : rows) EXPECT_EQ(row.handle.size(), travik::review::kMaxHandleLength) << c.name;
  }
}

}  // namespace
}  // namespace travik::features::review
