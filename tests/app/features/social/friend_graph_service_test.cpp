// The friend graph's loads against a backend of our own: a failed read
// keeps the list it would have replaced, and is logged and kept as that
// load's failure until the load succeeds again; the screens' view model
// shows the friends load's failure.
#include "app/features/social/friend_graph_service.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/features/social/friend_graph_view_model.h"

#include "tests/app/features/social/fake_rest_server.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::social {
namespace {

using test::Answer;
using test::FakeRestServer;

const QString kMe = "0b7c3c1e-1d0a-4f7e-9a57-3a1c5e2b6d10";
const QString kBea = "5f0e2d4c-8b1a-4c3d-9e2f-7a6b5c4d3e21";

class SignedIn final : public app::AccountSession {
 public:
  std::string user_id() const override { return signed_in_ ? kMe.toStdString() : std::string(app::kLocalUserId); }
  QString email() const override { return "me@example.com"; }
  void fresh_access_token(TokenDone done) override { done("token"); }
  // Signed in without an auth event, so no sign-in sequence runs beside the test's loads.
  void sign_in_quietly() { signed_in_ = true; }
  void sign_out() {
    signed_in_ = false;
    emit authEvent(AuthEvent::signed_out, false);
  }

 private:
  bool signed_in_ = false;
};

// One friend, Bea, with a handle and no display name or streak; each table
// named in `failing` answers 500 instead.
Answer backend_answer(const QString& table, const QSet<QString>& failing) {
  if (failing.contains(table)) return {500, R"({"message":"temporarily unavailable"})"};
  if (table == "friendships") return {200, ("[{\"friend_id\":\"" + kBea + "\"}]").toUtf8()};
  if (table == "handles") return {200, ("[{\"user_id\":\"" + kBea + "\",\"handle\":\"bea\"}]").toUtf8()};
  return {};
}

class FriendGraphLoads : public ::testing::Test {
 protected:
  FriendGraphLoads() {
    server.answer = [this](const QString& table, const QUrlQuery&) { return backend_answer(table, failing); };
    client = std::make_unique<app::BackendClient>(server.config());
    FriendGraphSetup setup{.clock = app::AppClock::system()};
    setup.client = client.get();
    setup.session = &session;
    setup.logger = &logger;
    graph = std::make_unique<FriendGraphService>(std::move(setup));
    session.sign_in_quietly();
  }

  void load(void (FriendGraphService::*load)(FriendGraphService::Then)) {
    bool done = false;
    (graph.get()->*load)([&] { done = true; });
    ASSERT_TRUE(FakeRestServer::wait_until([&] { return done; }));
  }

  int errors_logged() const { return logger.error_count(); }

  FakeRestServer server;
  QSet<QString> failing;
  SignedIn session;
  app::TravikLogger logger{app::AppClock::system()};
  std::unique_ptr<app::BackendClient> client;
  std::unique_ptr<FriendGraphService> graph;
};

TEST_F(FriendGraphLoads, AFailedReadKeepsTheListAndIsReportedUntilALoadSucceeds) {
  load(&FriendGraphService::refresh_all);
  ASSERT_EQ(graph->friends().size(), 1);
  EXPECT_EQ(graph->friends().first().handle, "bea");
  EXPECT_FALSE(graph->read_failure(GraphRead::friends));
  EXPECT_EQ(errors_logged(), 0);

  failing = {"friendships"};
  int reports = 0;
  QObject::connect(graph.get(), &FriendGraphService::readFailuresChanged, [&] { ++reports; });
  load(&FriendGraphService::load_friends);
  ASSERT_EQ(graph->friends().size(), 1);  // the earlier list stays
  const auto failure = graph->read_failure(GraphRead::friends);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, FriendGraphErrorKind::network_failed);
  EXPECT_EQ(reports, 1);
  ASSERT_EQ(errors_logged(), 1);
  EXPECT_TRUE(logger.entries().front().message.contains("friends")) << logger.entries().front().message.toStdString();
  EXPECT_TRUE(logger.entries().front().message.contains("HTTP 500"));
  EXPECT_EQ(logger.entries().front().context, "FriendGraphService::load_friends");
  EXPECT_FALSE(graph->read_failure(GraphRead::incoming_requests));

  failing.clear();
  load(&FriendGraphService::load_friends);
  EXPECT_FALSE(graph->read_failure(GraphRead::friends));
  EXPECT_EQ(reports, 2);
}

// Each load is reported under its own name, whichever table failed.
TEST_F(FriendGraphLoads, EachLoadReportsItsOwnFailedRead) {
  struct Case {
    const char* table;
    void (FriendGraphService::*load)(FriendGraphService::Then);
    GraphRead read;
  };
  const Case cases[] = {
      {"handles", &FriendGraphService::load_my_handle, GraphRead::my_handle},
      {"friendships", &FriendGraphService::load_friends, GraphRead::friends},
      {"friend_requests", &FriendGraphService::load_incoming_requests, GraphRead::incoming_requests},
      {"blocks", &FriendGraphService::load_blocked_users, GraphRead::blocked_users},
      {"nudges", &FriendGraphService::fetch_incoming_nudges, GraphRead::incoming_nudges},
      // A lookup that completes the records fails the load too, though the
      // list shows what the other reads found.
      {"profiles", &FriendGraphService::load_friends, GraphRead::friends},
      {"friend_streaks", &FriendGraphService::load_friends, GraphRead::friends},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    failing = {c.table};
    load(c.load);
    EXPECT_TRUE(graph->read_failure(c.read));
    failing.clear();
    load(c.load);
    EXPECT_FALSE(graph->read_failure(c.read));
  }
  failing = {"profiles"};
  load(&FriendGraphService::load_friends);
  ASSERT_EQ(graph->friends().size(), 1);
  EXPECT_EQ(graph->friends().first().handle, "bea");
}

TEST_F(FriendGraphLoads, AnUnreadableAnswerIsAFailedReadAndSigningOutForgetsIt) {
  server.answer = [](const QString& table, const QUrlQuery&) {
    return table == "nudges" ? Answer{200, "{not json"} : Answer{};
  };
  load(&FriendGraphService::fetch_incoming_nudges);
  ASSERT_TRUE(graph->read_failure(GraphRead::incoming_nudges));
  EXPECT_EQ(errors_logged(), 1);
  session.sign_out();
  EXPECT_FALSE(graph->read_failure(GraphRead::incoming_nudges));
}

TEST_F(FriendGraphLoads, WithoutABackendEveryLoadFailsAsOffline) {
  app::BackendClient offline{app::BackendConfig{}};
  session.sign_out();
  FriendGraphSetup setup{.clock = app::AppClock::system()};
  setup.client = &offline;
  setup.session = &session;
  setup.logger = &logger;
  graph = std::make_unique<FriendGraphService>(std::move(setup));
  session.sign_in_quietly();
  load(&FriendGraphService::refresh_all);
  for (GraphRead read : {GraphRead::my_handle, GraphRead::friends, GraphRead::incoming_requests,
                         GraphRead::blocked_users, GraphRead::incoming_nudges}) {
    const auto failure = graph->read_failure(read);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, FriendGraphErrorKind::network_failed);
  }
  EXPECT_EQ(errors_logged(), 5);
  EXPECT_TRUE(server.reads.isEmpty());
}

// The screens read the friends load's failure as its text, and only that
// load's: a failed request read leaves it empty.
TEST_F(FriendGraphLoads, TheScreensShowWhyTheFriendsListDidNotLoad) {
  FriendGraphViewModel screens(graph.get());
  QSignalSpy changes(&screens, &FriendGraphViewModel::readFailuresChanged);
  load(&FriendGraphService::refresh_all);
  EXPECT_EQ(screens.friends_load_error(), "");

  failing = {"friendships"};
  load(&FriendGraphService::load_friends);
  EXPECT_EQ(screens.friends_load_error(), "Couldn't reach Travik. Try again in a moment.");
  EXPECT_EQ(screens.friends().size(), 1);  // the earlier list stays beside it
  EXPECT_EQ(changes.count(), 1);

  failing = {"friend_requests"};
  load(&FriendGraphService::load_friends);
  load(&FriendGraphService::load_incoming_requests);
  EXPECT_EQ(screens.friends_load_error(), "");
  EXPECT_EQ(changes.count(), 3);
}

}  // namespace
}  // namespace travik::features::social
