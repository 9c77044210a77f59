// AI requests through the backend's gateway when the server no longer takes
// the access token while this computer's clock still calls it fresh (the
// server's clock runs an hour ahead): the request renews the token once
// through the account's refresh and goes again; a refused refresh fails it
// as the gateway's refusal and asks the learner to sign in again.
#include <QFile>
#include <atomic>
#include <fstream>
#include <thread>

#include "app/shell/account/account_service.h"
#include "app/shell/ai/ai_config.h"
#include "core/ai/gateway_client.h"
#include "core/facade/travik_database.h"
#include "tests/app/shell/account/in_memory_secret_store.h"
#include "tests/app/shell/backend/backend_stack.h"
#include "tests/app/shell/documented_settings_file.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/temp_dir.h"

namespace travik::app::test {
namespace {

using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

class GatewayRenewal : public BackendStack {
 protected:
  LocalBackendOptions options() const override {
    LocalBackendOptions o;
    o.settings_json["ai_gateway"] =
        "{\"base_url\": \"" + model_server_.base_url() + "/v1\", \"api_key\": \"operator-key\"}";
    o.settings_json["testing"] =
        "{\"request_log\": \"" + log_path() + "\", \"clock_file\": \"" + dir_.file("server-clock") + "\"}";
    return o;
  }

  void SetUp() override {
    BackendStack::SetUp();
    auto opened = facade::TravikDatabase::open(dir_.file("travik.db"), dir_.file("media"));
    ASSERT_TRUE(opened.has_value()) << opened.error().display();
    db_ = *opened;
    client_ = client();
    account_ = std::make_unique<AccountService>(
        *client_, secrets_, settings_,
        AccountService::Hooks{.core = [this] { return db_; }, .clock = AppClock::system()});

    const QString email = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@example.org";
    std::optional<AccountOutcome<bool>> outcome;
    account_->sign_up(email, "correct horse", [&](AccountOutcome<bool> o) { outcome = std::move(o); });
    wait_until([&] { return outcome.has_value(); }, 30'000);
    ASSERT_TRUE(outcome && outcome->has_value() && !**outcome) << "signed in at once";
    user_ = account_->user_id();
    const auto written = db_->with_store([&](store::Connection conn) {
      return facade::lift(conn.execute_batch("INSERT INTO decks (id, user_id, name) VALUES ('d1', '" + user_ +
                                             "', 'Anatomy');"
                                             "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES "
                                             "('c1', 'd1', 'Longest bone?', 'Femur');"));
    });
    ASSERT_TRUE(written.has_value()) << written.error().display();
  }

  void TearDown() override {
    account_.reset();
    BackendStack::TearDown();
  }

  std::string log_path() const { return dir_.file("requests.jsonl"); }

  // The server's requests since the clock moved, by path.
  std::size_t requests_to(const QString& path, const QString& query_part = {}) const {
    QFile file(QString::fromStdString(log_path()));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    std::size_t n = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject request = QJsonDocument::fromJson(line).object();
      if (request["path"].toString() == path && request["query"].toString().contains(query_part)) ++n;
    }
    return n;
  }
  std::size_t refreshes() const { return requests_to("/auth/v1/token", "refresh_token"); }
  std::size_t gateway_calls() const { return requests_to(QString("/functions/v1/ai-gateway")); }

  // Every token handed out so far has ended by the server's clock.
  void move_server_clock_an_hour_ahead() {
    std::ofstream(dir_.file("server-clock")) << 3700;
    std::filesystem::remove(log_path());
  }

  // An explanation of the card through the route the application would take
  // now, asked on a worker as the features ask, while this thread serves
  // the account.
  facade::FfiResult<std::string> explain() {
    AiRouteSources sources{QString::fromStdString(backend().url()), session_of(account_.get()), nullptr,
                           settings_file_.path(), renewal_of(account_.get())};
    const facade::FfiAiProviderConfig route = ai_config::current(sources);
    EXPECT_EQ(route.provider, "gateway");
    std::optional<facade::FfiResult<std::string>> answer;
    std::atomic<bool> done{false};
    std::thread worker([&] {
      answer = db_->explain_card("c1", user_, route).await();
      done = true;
    });
    wait_until([&] { return done.load(); }, 60'000);
    worker.join();
    return std::move(*answer);
  }

  travik::testing::TempDir dir_;
  LlmTestServer model_server_;
  DocumentedSettingsFile settings_file_;
  std::shared_ptr<facade::TravikDatabase> db_;
  std::unique_ptr<BackendClient> client_;
  InMemorySecretStore secrets_;
  QSettings settings_{QString::fromStdString(dir_.file("account.ini")), QSettings::IniFormat};
  std::unique_ptr<AccountService> account_;
  std::string user_;
};

TEST_F(GatewayRenewal, AServerClockAheadRenewsTheRefusedTokenOnceAndTheAnswerArrives) {
  model_server_.enqueue(ScriptedReply::json(200, travik::testing::openai_reply("The femur.", "m-1", "stop")));
  move_server_clock_an_hour_ahead();

  const auto answer = explain();
  ASSERT_TRUE(answer.has_value()) << answer.error().message();
  EXPECT_EQ(*answer, "The femur.");
  EXPECT_EQ(refreshes(), 1u) << "one renewal through the refresh token";
  EXPECT_EQ(gateway_calls(), 2u) << "the refused request, then the same with the new token";
  EXPECT_EQ(model_server_.request_count(), 1u);
  EXPECT_EQ(account_->user_id(), user_) << "still signed in";

  // The renewed token is the session's now: the next request goes at once.
  model_server_.enqueue(ScriptedReply::json(200, travik::testing::openai_reply("Still the femur.", "m-1", "stop")));
  std::filesystem::remove(log_path());
  const auto again = explain();
  ASSERT_TRUE(again.has_value()) << again.error().message();
  EXPECT_EQ(refreshes(), 0u);
  EXPECT_EQ(gateway_calls(), 1u);
}

TEST_F(GatewayRenewal, ARefusedRefreshFailsAsTheGatewaysRefusalAndEndsTheSession) {
  move_server_clock_an_hour_ahead();
  sql("DELETE FROM auth.sessions");  // signed out everywhere: the refresh token is gone too

  const auto answer = explain();
  ASSERT_FALSE(answer.has_value());
  EXPECT_NE(answer.error().message().find(ai::kGatewayAuthFailed), std::string::npos) << answer.error().message();
  EXPECT_EQ(refreshes(), 1u) << "one attempt, no loop";
  EXPECT_EQ(gateway_calls(), 1u);
  EXPECT_EQ(model_server_.request_count(), 0u);
  wait_until([&] { return account_->user_id() == kLocalUserId; });
  EXPECT_EQ(account_->user_id(), kLocalUserId) << "the learner signs in again";
}

}  // namespace
}  // namespace travik::app::test
