// The account's session as sync sees it: the sign-in reaches sync only with
// its first token, sign-out and deletion end it, and a signed-out account
// has no user for sync.
#include "app/features/sync/account_sync_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace travik::features::sync {
namespace {

using AuthEvent = app::AccountSession::AuthEvent;

// Answers token requests only when the test says so, as the real one does
// after a refresh round trip.
class FakeAccount final : public app::AccountSession {
 public:
  std::string user_id() const override { return user; }
  QString email() const override { return {}; }
  void fresh_access_token(TokenDone done) override { waiting.push_back(std::move(done)); }

  void answer(std::optional<QString> token) {
    auto pending = std::move(waiting);
    waiting.clear();
    for (auto& done : pending) done(token);
  }

  std::string user = app::kLocalUserId;
  std::vector<TokenDone> waiting;
};

TEST(AccountSyncSession, ASignInReachesSyncOnlyOnceItsTokenIsHere) {
  FakeAccount account;
  AccountSyncSession session(account);
  int signed_in = 0;
  QObject::connect(&session, &SyncSession::signedIn, [&] { ++signed_in; });
  EXPECT_TRUE(session.user_id().isEmpty()) << "signed out: no user for sync";

  account.user = "0F1E2D3C-AAAA-BBBB-CCCC-000000000001";
  emit account.authEvent(AuthEvent::signed_in, true);
  EXPECT_EQ(signed_in, 0) << "no run may start without a token";
  account.answer(QStringLiteral("token-1"));
  EXPECT_EQ(signed_in, 1);
  EXPECT_EQ(session.user_id(), QString::fromStdString(account.user));
  EXPECT_EQ(session.access_token(), "token-1");
}

TEST(AccountSyncSession, ASignInWithoutATokenStartsNothing) {
  FakeAccount account;
  AccountSyncSession session(account);
  int signed_in = 0;
  QObject::connect(&session, &SyncSession::signedIn, [&] { ++signed_in; });
  account.user = "0F1E2D3C-AAAA-BBBB-CCCC-000000000001";
  emit account.authEvent(AuthEvent::signed_in, true);
  account.answer(std::nullopt);
  EXPECT_EQ(signed_in, 0);
  EXPECT_TRUE(session.access_token().isEmpty());
}

TEST(AccountSyncSession, SignOutAndDeletionEndTheSessionButRecoveryDoesNot) {
  const std::vector<std::pair<AuthEvent, bool>> cases = {{AuthEvent::signed_out, true},
                                                         {AuthEvent::user_deleted, true},
                                                         {AuthEvent::password_recovery, false},
                                                         {AuthEvent::token_refreshed, false}};
  for (const auto& [event, ends] : cases) {
    FakeAccount account;
    account.user = "0F1E2D3C-AAAA-BBBB-CCCC-000000000001";
    AccountSyncSession session(account);  // a restored session asks for its token at once
    account.answer(QStringLiteral("token-1"));
    int signed_out = 0;
    QObject::connect(&session, &SyncSession::signedOut, [&] { ++signed_out; });
    emit account.authEvent(event, !ends);
    account.answer(QStringLiteral("token-2"));
    EXPECT_EQ(signed_out, ends ? 1 : 0) << static_cast<int>(event);
    EXPECT_EQ(session.access_token().isEmpty(), ends) << static_cast<int>(event);
  }
}

TEST(AccountSyncSession, RenewalHandsOverTheAccountsAnswer) {
  FakeAccount account;
  AccountSyncSession session(account);
  QString renewed = "unset";
  session.renew([&](QString token) { renewed = token; });
  account.answer(QStringLiteral("token-3"));
  EXPECT_EQ(renewed, "token-3");
  EXPECT_EQ(session.access_token(), "token-3");
  session.renew([&](QString token) { renewed = token; });
  account.answer(std::nullopt);
  EXPECT_EQ(renewed, "") << "a failed renewal hands over no token";
}

}  // namespace
}  // namespace travik::features::sync
