// Two or more people using the friend services at once against the local
// backend: each person is a signed-in account with a service set of their
// own (backend client, live channels, friend graph).
#pragma once

#include <QSignalSpy>
#include <memory>

#include "app/features/social/friend_graph_service.h"
#include "tests/app/shell/backend/backend_stack.h"

namespace travik::features::social::test {

using app::test::Account;
using app::test::BackendStack;

// Signed in as one account, whose id it holds in upper case as the
// application's account service does.
class FakeSession final : public app::AccountSession {
 public:
  explicit FakeSession(Account account) : account_(std::move(account)) {}
  std::string user_id() const override {
    return signed_in_ ? account_.id.toUpper().toStdString() : std::string(app::kLocalUserId);
  }
  QString email() const override { return account_.email; }
  void fresh_access_token(TokenDone done) override { done(account_.access_token); }
  void sign_out() {
    signed_in_ = false;
    emit identityChanged();
    emit authEvent(AuthEvent::signed_out, false);
  }

 private:
  Account account_;
  bool signed_in_ = true;
};

struct Person {
  Account account;
  std::unique_ptr<app::BackendClient> client;
  std::unique_ptr<FakeSession> session;
  std::unique_ptr<FriendGraphService> graph;

  QUuid id() const { return QUuid(account.id); }
};

class SocialStack : public BackendStack {
 protected:
  // A new account with its own services, signed in and live; the auth
  // event the account service sends at start has been handled.
  std::unique_ptr<Person> person(const QString& name, bool under13_device = false) {
    auto p = std::make_unique<Person>();
    p->account = sign_up(name + "-" + QUuid::createUuid().toString(QUuid::Id128).left(8));
    p->client = client(&p->account);
    p->session = std::make_unique<FakeSession>(p->account);
    FriendGraphSetup setup{.clock = app::AppClock::system()};
    setup.client = p->client.get();
    setup.session = p->session.get();
    auto live = std::make_unique<app::BackendRealtime>(config());
    live->set_reconnect_waits(100, 400);
    setup.realtime = std::move(live);
    setup.is_under13 = [under13_device] { return under13_device; };
    setup.retry_waits = {20, 40, 80};
    p->graph = std::make_unique<FriendGraphService>(std::move(setup));
    wait_until([&] { return p->graph->channel_joined(kStreakChannel) && p->graph->channel_joined(kNudgesChannel); });
    EXPECT_TRUE(p->graph->channel_joined(kStreakChannel) && p->graph->channel_joined(kNudgesChannel))
        << name.toStdString();
    return p;
  }

  // Runs an operation to its outcome.
  template <class Outcome, class Call>
  static Outcome outcome_of(Call&& call) {
    std::optional<Outcome> out;
    call([&](Outcome o) { out = std::move(o); });
    wait_until([&] { return out.has_value(); }, 30'000);
    EXPECT_TRUE(out.has_value()) << "no outcome within 30 s";
    return out.value_or(Outcome{});
  }

  static std::optional<FriendGraphError> change(std::function<void(FriendGraphService::Done)> call) {
    return outcome_of<std::optional<FriendGraphError>>(std::move(call));
  }

  // A asks B and B accepts; both lists hold the other afterwards.
  static void befriend(Person& a, Person& b) {
    ASSERT_EQ(change([&](auto done) { a.graph->send_request(b.id(), done); }), std::nullopt);
    wait_until([&] { return !b.graph->incoming_requests().isEmpty(); });
    ASSERT_EQ(b.graph->incoming_requests().size(), 1);
    ASSERT_EQ(change([&](auto done) {
                b.graph->respond(b.graph->incoming_requests()[0].id, FriendRequestResponse::accept, done);
              }),
              std::nullopt);
    wait_until([&] { return a.graph->friends().size() == 1 && b.graph->friends().size() == 1; });
    ASSERT_EQ(a.graph->friends().size(), 1);
    ASSERT_EQ(b.graph->friends().size(), 1);
  }
};

}  // namespace travik::features::social::test
