// The onboarding profile's copy through the real backend: the signed-in
// user's own row gets the answers (long ones too), another user's row never
// changes, and signed out nothing is asked.
#include "app/features/onboarding/session_profile_mirror.h"

#include "app/features/onboarding/onboarding_profile_store.h"
#include "tests/app/shell/backend/backend_stack.h"
#include "tests/support/temp_dir.h"

namespace travik::features::onboarding {
namespace {

using app::test::Account;
using sharing::OtherSubject;
using sharing::SubjectId;

// 2025-01-31T09:05:00.250Z
const QDateTime kCompletedWithMillis = QDateTime::fromMSecsSinceEpoch(1738314300250LL, Qt::UTC);

class FakeSession : public app::AccountSession {
 public:
  std::string uid = app::kLocalUserId;
  QString token;
  bool hold = false;
  int token_requests = 0;
  std::vector<TokenDone> waiting;

  std::string user_id() const override { return uid; }
  QString email() const override { return {}; }
  void fresh_access_token(TokenDone done) override {
    ++token_requests;
    if (hold) return waiting.push_back(std::move(done));
    done(token);
  }
};

class SessionProfileMirrorTest : public app::test::BackendStack {
 protected:
  void SetUp() override {
    BackendStack::SetUp();
    settings_file = QString::fromStdString(dir.file("settings.ini"));
  }

  // The client and session of the app signed in as `account`.
  void sign_in_as(const Account& account) {
    app_client = client(&account);
    session.uid = account.id.toUpper().toStdString();
    session.token = account.access_token;
  }

  void save(const OnboardingProfile& profile) {
    SessionProfileMirror mirror(&session, app_client.get());
    OnboardingProfileStore(settings_file, mirror).save(profile);
  }

  std::string column(const Account& account, const std::string& name) {
    return sql("SELECT coalesce(" + name + ", '<null>') FROM public.profiles WHERE id = '" + account.id.toStdString() +
               "'");
  }

  // Waits for the copy to land (or not), then reads the column.
  std::string column_after_copy(const Account& account, const std::string& name, const std::string& expected) {
    std::string value;
    QElapsedTimer timer;
    timer.start();
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      value = column(account, name);
    } while (value != expected && timer.elapsed() < 3'000);
    return value;
  }

  testing::TempDir dir;
  QString settings_file;
  FakeSession session;
  std::unique_ptr<app::BackendClient> app_client;
};

TEST_F(SessionProfileMirrorTest, TheSignedInUsersRowGetsTheAnswers) {
  const Account me = sign_up();
  sign_in_as(me);
  save({SubjectId::mcat, IntentType::proficiency, QString("Top 10%"), kCompletedWithMillis});
  EXPECT_EQ(column_after_copy(me, "onboarding_subject", "curated:mcat"), "curated:mcat");
  EXPECT_EQ(column(me, "onboarding_intent_type"), "proficiency");
  EXPECT_EQ(column(me, "onboarding_intent_value"), "Top 10%");
  EXPECT_EQ(column(me, "onboarding_completed_at"), "2025-01-31T09:05:00Z");

  // No goal value: the column keeps what it held.
  save({SubjectId::mcat, IntentType::skipped, std::nullopt, kCompletedWithMillis});
  EXPECT_EQ(column_after_copy(me, "onboarding_intent_type", "skipped"), "skipped");
  EXPECT_EQ(column(me, "onboarding_intent_value"), "Top 10%");
}

// 280 flags are 280 characters to a reader but 560 code points: the whole
// answer reaches the row rather than being refused by its bound.
TEST_F(SessionProfileMirrorTest, AnAnswerAtTheCharacterLimitIsCopiedWhole) {
  const Account me = sign_up();
  sign_in_as(me);
  const QString flags = QString::fromUtf8("\U0001F1EB\U0001F1F7").repeated(280);
  save({OtherSubject{flags.toStdString()}, IntentType::free_text, flags, kCompletedWithMillis});
  const std::string expected = ("other:" + flags).toStdString();
  EXPECT_EQ(column_after_copy(me, "onboarding_subject", expected), expected);
  EXPECT_EQ(column(me, "onboarding_intent_value"), flags.toStdString());
}

TEST_F(SessionProfileMirrorTest, OnlyTheSessionsOwnRowAndNothingSignedOut) {
  const Account me = sign_up();
  const Account other = sign_up();

  // Signed out: no token is even asked for.
  app_client = client();
  save({SubjectId::mcat, IntentType::skipped, std::nullopt, kCompletedWithMillis});
  EXPECT_EQ(session.token_requests, 0);

  // A session naming another user's id with my token: the backend keeps
  // that row as it was.
  sign_in_as(me);
  session.uid = other.id.toUpper().toStdString();
  save({SubjectId::mcat, IntentType::skipped, std::nullopt, kCompletedWithMillis});
  EXPECT_EQ(column_after_copy(other, "onboarding_subject", "curated:mcat"), "<null>");

  // Signed out while the token was renewed: nothing is sent.
  sign_in_as(me);
  session.hold = true;
  save({SubjectId::mcat, IntentType::skipped, std::nullopt, kCompletedWithMillis});
  session.uid = app::kLocalUserId;
  for (auto& done : session.waiting) done(session.token);
  EXPECT_EQ(column_after_copy(me, "onboarding_subject", "curated:mcat"), "<null>");
}

}  // namespace
}  // namespace travik::features::onboarding
