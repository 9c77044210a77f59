// Sync over the real account service when the server no longer takes the
// access token while this computer's clock still calls it fresh (the
// server's clock runs an hour ahead): the token is renewed once through the
// refresh token and the run goes on; only a refused refresh asks the learner
// to sign in again.
#include "app/features/sync/account_sync_session.h"
#include "app/shell/account/account_service.h"
#include "tests/app/features/sync/sync_stack.h"
#include "tests/app/shell/account/in_memory_secret_store.h"

namespace travik::features::sync::test {
namespace {

class TokenRenewal : public SyncStack {
 protected:
  app::test::LocalBackendOptions options() const override { return options_with_movable_clock(); }

  // Signs a new account up through the account service (confirmed at once).
  void sign_up_through(app::AccountService& account) {
    const QString email = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@example.org";
    std::optional<app::AccountOutcome<bool>> outcome;
    account.sign_up(email, "correct horse", [&](app::AccountOutcome<bool> o) { outcome = std::move(o); });
    wait_until([&] { return outcome.has_value(); }, 30'000);
    ASSERT_TRUE(outcome && outcome->has_value() && !**outcome) << "signed in at once";
  }

  size_t refreshes() const {
    size_t n = 0;
    for (const auto& r : requests("/auth/v1/token"))
      if (r.query.contains("refresh_token")) ++n;
    return n;
  }

  void SetUp() override {
    SyncStack::SetUp();
    m = machine("a");
    client_ = client();
    account = std::make_unique<app::AccountService>(
        *client_, secrets_, settings_,
        app::AccountService::Hooks{.core = [this] { return m->db; }, .clock = app::AppClock::system()});
  }

  void TearDown() override {
    if (m) m->service->set_session(nullptr);
    account.reset();
    m.reset();
    SyncStack::TearDown();
  }

  std::unique_ptr<Machine> m;
  std::unique_ptr<app::BackendClient> client_;
  app::test::InMemorySecretStore secrets_;
  QSettings settings_{QString::fromStdString(dir_.file("account.ini")), QSettings::IniFormat};
  std::unique_ptr<app::AccountService> account;
};

TEST_F(TokenRenewal, AServerClockAheadRenewsTheRefusedTokenOnceAndTheEditArrives) {
  sign_up_through(*account);
  ASSERT_NE(account->user_id(), "local");
  AccountSyncSession session(*account);
  m->service->set_session(&session);
  m->device.exec("INSERT INTO decks (id, user_id, name) VALUES ('deck1', 'local', 'Spanish')");
  m->device.exec(
      "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('card1', 'deck1', 'hola', 'hi')");

  move_server_clock(3700);  // every token handed out so far has ended by the server's clock
  clear_log();
  m->sync();
  EXPECT_EQ(m->service->phase(), "complete") << m->service->message().toStdString();
  EXPECT_EQ(refreshes(), 1u) << "one renewal through the refresh token";
  EXPECT_EQ(sql("SELECT count(*) FROM public.cards"), "1");
  EXPECT_NE(account->user_id(), "local") << "still signed in";
}

TEST_F(TokenRenewal, TheDaysReviewMarkerRefusedForItsTokenGoesOnceRenewed) {
  sign_up_through(*account);
  AccountSyncSession session(*account);
  m->service->set_session(&session);
  move_server_clock(3700);
  clear_log();
  m->service->write_review_marker(QString::fromStdString(account->user_id()), "2026-12-17", 6);
  wait_until([&] { return sql("SELECT count(*) FROM public.daily_review_marker WHERE review_count = 6") == "1"; },
             30'000);
  EXPECT_EQ(sql("SELECT count(*) FROM public.daily_review_marker WHERE review_count = 6"), "1");
  EXPECT_EQ(refreshes(), 1u);
}

// The account's own calls and every feature that reads the backend through
// the account's client (friends, stats, the profile) carry the same token.
TEST_F(TokenRenewal, CallsThroughTheAccountsClientRenewTheRefusedTokenOnce) {
  sign_up_through(*account);
  const QString user = QString::fromStdString(account->user_id());
  move_server_clock(3700);
  clear_log();

  std::optional<app::AccountOutcome<void>> saved;
  account->save_birth_year(1990, [&](app::AccountOutcome<void> o) { saved = std::move(o); });
  wait_until([&] { return saved.has_value(); }, 30'000);
  ASSERT_TRUE(saved && saved->has_value())
      << (saved && !saved->has_value() ? saved->error().message.toStdString() : "");
  EXPECT_EQ(sql("SELECT birth_year FROM public.profiles WHERE id = '" + user.toStdString() + "'"), "1990");
  EXPECT_EQ(refreshes(), 1u);

  std::optional<app::BackendResult> read;
  QUrlQuery own;
  own.addQueryItem("id", "eq." + user);
  client_->read("profiles", own, [&](app::BackendResult r) { read = std::move(r); });
  wait_until([&] { return read.has_value(); }, 30'000);
  ASSERT_TRUE(read && read->has_value()) << (read && !read->has_value() ? read->error().message.toStdString() : "");
  EXPECT_EQ(refreshes(), 1u) << "the renewed token serves the later calls";
  EXPECT_NE(account->user_id(), "local");
}

TEST_F(TokenRenewal, ARefusedRefreshAsksTheLearnerToSignInAgain) {
  sign_up_through(*account);
  AccountSyncSession session(*account);
  m->service->set_session(&session);
  m->device.exec("INSERT INTO decks (id, user_id, name) VALUES ('deck1', 'local', 'Spanish')");

  move_server_clock(3700);
  sql("DELETE FROM auth.sessions");  // signed out everywhere: the refresh token is gone too
  clear_log();
  m->sync();
  EXPECT_EQ(m->service->phase(), "failed");
  EXPECT_EQ(m->service->row_title(), "Sync paused. Click to retry.");
  EXPECT_EQ(m->service->message(), "The server didn't accept your cloud copy. Sign in again and retry.");
  EXPECT_EQ(refreshes(), 1u);
  wait_until([&] { return account->user_id() == "local"; });
  EXPECT_EQ(account->user_id(), "local");
}

}  // namespace
}  // namespace travik::features::sync::test
