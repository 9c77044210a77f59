// Live changes through the application's WebSocket client: a user hears
// changes of rows they are party to on the channels that watch those
// tables, never anyone else's, and the client joins again after the
// connection is lost.
#include <QSignalSpy>

#include "app/shell/backend/backend_realtime.h"
#include "tests/app/shell/backend/backend_stack.h"

namespace travik::app::test {
namespace {

class LiveChanges : public BackendStack {
 protected:
  std::unique_ptr<BackendRealtime> listen(const Account& who, const QStringList& channels) {
    auto live = std::make_unique<BackendRealtime>(config());
    live->set_reconnect_waits(100, 400);
    live->set_access_token(who.access_token);
    QSignalSpy joined(live.get(), &BackendRealtime::joined);
    for (const QString& channel : channels) live->join(channel);
    wait_until([&] { return joined.size() >= channels.size(); });
    EXPECT_EQ(joined.size(), channels.size());
    return live;
  }

  static QStringList heard(const QSignalSpy& spy) {
    QStringList out;
    for (const auto& args : spy) out << args[0].toString() + ":" + args[1].toString() + ":" + args[2].toString();
    return out;
  }
};

TEST_F(LiveChanges, OnlyThePartiesHearAChange) {
  const Account a = sign_up(), b = sign_up(), stranger = sign_up();
  auto as_a = client(&a);
  auto as_b = client(&b);
  auto a_live = listen(a, {"friend_streaks_personal", "nudges_inbox"});
  auto stranger_live = listen(stranger, {"friend_streaks_personal", "nudges_inbox"});
  QSignalSpy a_heard(a_live.get(), &BackendRealtime::changed);
  QSignalSpy stranger_heard(stranger_live.get(), &BackendRealtime::changed);

  ASSERT_TRUE(run([&](auto f) {
    as_b->insert("friend_requests", {QJsonObject{{"from_user", b.id}, {"to_user", a.id}}}, "", f);
  }));
  wait_until([&] { return !a_heard.isEmpty(); });
  EXPECT_EQ(heard(a_heard), QStringList{"friend_streaks_personal:friend_requests:INSERT"});

  const QJsonArray pending = rows_of(run([&](auto f) { as_a->read("friend_requests", {}, f); }));
  ASSERT_TRUE(run([&](auto f) {
    as_a->call("accept_friend_request", {{"request_id", pending[0].toObject().value("id")}}, f);
  }));
  ASSERT_TRUE(run([&](auto f) {
    as_b->insert("nudges", {QJsonObject{{"sender", b.id}, {"recipient", a.id}, {"payload_kind", "tap"}}}, "", f);
  }));
  wait_until([&] { return heard(a_heard).contains("nudges_inbox:nudges:INSERT"); });
  EXPECT_TRUE(heard(a_heard).contains("friend_streaks_personal:friend_requests:UPDATE"));
  EXPECT_TRUE(heard(a_heard).contains("nudges_inbox:nudges:INSERT"));

  // The stranger heard nothing at all.
  wait_until([] { return false; }, 500);
  EXPECT_TRUE(stranger_heard.isEmpty()) << heard(stranger_heard).join(", ").toStdString();
}

TEST_F(LiveChanges, ASessionThatSignedOutHearsNothingMore) {
  const Account a = sign_up(), b = sign_up();
  const Account a_elsewhere = sign_in(a.email);  // the same user on another device
  auto a_live = listen(a, {"friend_streaks_personal"});
  auto elsewhere_live = listen(a_elsewhere, {"friend_streaks_personal"});
  QSignalSpy a_heard(a_live.get(), &BackendRealtime::changed);
  QSignalSpy a_lost(a_live.get(), &BackendRealtime::connection_lost);
  QSignalSpy a_refused(a_live.get(), &BackendRealtime::join_refused);
  QSignalSpy elsewhere_heard(elsewhere_live.get(), &BackendRealtime::changed);

  auto as_a = client(&a);
  ASSERT_TRUE(run([&](auto f) { as_a->auth("logout?scope=local", {}, f); }));
  auto as_b = client(&b);
  ASSERT_TRUE(run([&](auto f) {
    as_b->insert("friend_requests", {QJsonObject{{"from_user", b.id}, {"to_user", a.id}}}, "", f);
  }));

  wait_until([&] { return !elsewhere_heard.isEmpty(); });
  EXPECT_EQ(heard(elsewhere_heard), QStringList{"friend_streaks_personal:friend_requests:INSERT"})
      << "the session still signed in hears the change";
  wait_until([&] { return !a_lost.isEmpty() || !a_heard.isEmpty(); });
  EXPECT_TRUE(a_heard.isEmpty()) << "the signed-out session heard " << heard(a_heard).join(", ").toStdString();
  EXPECT_GE(a_lost.size(), 1) << "its connection is closed";
  wait_until([&] { return !a_refused.isEmpty(); });
  EXPECT_EQ(a_refused.size(), 1) << "and joining again with the ended session is refused";
}

TEST_F(LiveChanges, JoinsAreRefusedWithoutAValidSessionOrForAMinor) {
  const Account minor = sign_up();
  sql("UPDATE profiles SET birth_year = (extract(year FROM now())::int - 10)::text WHERE id = '" +
      minor.id.toStdString() + "'");
  struct Case {
    const char* what;
    QString token;
    QString channel;
  };
  const Case cases[] = {
      {"no session", "", "nudges_inbox"},
      {"a forged token", "eyJhbGciOiJIUzI1NiJ9.eyJyb2xlIjoiYXV0aGVudGljYXRlZCJ9.c2lnbmF0dXJl", "nudges_inbox"},
      {"a minor", minor.access_token, "nudges_inbox"},
      {"an unknown channel", sign_up().access_token, "everything"},
  };
  for (const Case& c : cases) {
    BackendRealtime live(config());
    live.set_access_token(c.token);
    QSignalSpy refused(&live, &BackendRealtime::join_refused);
    live.join(c.channel);
    wait_until([&] { return !refused.isEmpty(); });
    EXPECT_EQ(refused.size(), 1) << c.what;
  }
}

TEST_F(LiveChanges, TheClientJoinsAgainAfterTheServerComesBack) {
  const Account a = sign_up(), b = sign_up();
  auto a_live = listen(a, {"friend_streaks_personal"});
  QSignalSpy joined(a_live.get(), &BackendRealtime::joined);
  QSignalSpy lost(a_live.get(), &BackendRealtime::connection_lost);
  QSignalSpy a_heard(a_live.get(), &BackendRealtime::changed);
  backend().restart();
  wait_until([&] { return !joined.isEmpty(); });
  EXPECT_GE(lost.size(), 1);
  ASSERT_EQ(joined.size(), 1);
  auto as_b = client(&b);
  ASSERT_TRUE(run([&](auto f) {
    as_b->insert("friend_requests", {QJsonObject{{"from_user", b.id}, {"to_user", a.id}}}, "", f);
  }));
  wait_until([&] { return !a_heard.isEmpty(); });
  EXPECT_EQ(a_heard.size(), 1);
}

TEST_F(LiveChanges, AnUnansweredHeartbeatEndsTheConnectionAndTheClientComesBack) {
  const Account a = sign_up();
  auto a_live = listen(a, {"nudges_inbox"});
  a_live->set_heartbeat_interval(200);
  QSignalSpy lost(a_live.get(), &BackendRealtime::connection_lost);
  QSignalSpy joined(a_live.get(), &BackendRealtime::joined);
  // The server stops answering but keeps the connection open: only the
  // missing heartbeat replies tell.
  backend().freeze(true);
  wait_until([&] { return !lost.isEmpty(); }, 5000);
  backend().freeze(false);
  EXPECT_GE(lost.size(), 1);
  wait_until([&] { return !joined.isEmpty(); });
  EXPECT_EQ(joined.size(), 1);
}

}  // namespace
}  // namespace travik::app::test
