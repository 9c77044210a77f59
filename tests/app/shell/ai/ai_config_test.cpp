/*
 * Checks which route an AI request takes, given the stored settings, the backend address and the
 * account session: the backend's gateway with the session's token, or the local model server.
 * Table-driven cases write the settings, build the sources and compare the resulting config field
 * by field. The session doubles live on the main thread and partly answer through its event loop,
 * while workers ask for tokens. Those tests therefore keep the loop turning until the worker is
 * done and join it only then. The last tests cover the gateway address by itself and the stored
 * effort with its texts.
 */
#include "app/shell/ai/ai_config.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <atomic>
#include <memory>
#include <thread>

#include "app/shell/account/account_session.h"
#include "app/shell/account/age_bracket.h"
#include "app/shell/ai/ai_effort.h"
#include "app/shell/travik_logger.h"
#include "app/ui/settings_file.h"
#include "tests/app/shell/documented_settings_file.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

using Fields = std::vector<std::string>;

// Flattens a route so that a failed comparison covers the four values together. The install id and
// the renewal callback are left out, and tests that care about them look at them directly.
Fields fields(const facade::FfiAiProviderConfig& c) { return {c.provider, c.base_url, c.api_key, c.model}; }

// The route expected when the gateway is not used and neither the address nor the model of the
// local server is stored.
const Fields kLocalDefaults{"ollama", "http://127.0.0.1:11434", "", "llama3"};
constexpr char kNoSessionPrefix[] = "[AIConfig] no session for gateway config, falling back on-device: ";

class AIConfigTest : public ::testing::Test {
 protected:
  // Queued calls to the session doubles are delivered by a Qt event loop, which needs an
  // application object.
  void SetUp() override { test::ensure_qt_application(); }

  // An invalid QVariant removes the key, so a case does not inherit the value of the case before
  // it. An empty string is a valid QVariant and is written, which keeps "stored empty" apart from
  // "not stored".
  void store(const char* key, const QVariant& value) {
    // Lives only for this call: QSettings writes its changes out when destroyed, so code that
    // opens the same path afterwards reads the new value.
    QSettings settings(file_.path(), QSettings::IniFormat);
    if (value.isValid()) {
      settings.setValue(key, value);
    } else {
      settings.remove(key);
    }
  }

  test::DocumentedSettingsFile file_;
};

TEST_F(AIConfigTest, TheRouteForEachLearner) {
  struct Case {
    const char* name;
    QVariant bracket;
    QString backend_url;
    std::optional<QString> token;  // nothing: signed out
    Fields expected;
    // Shows how early the decision falls: with 0 the bracket or the address has already ruled the
    // gateway out, and the session is not even asked for its token.
    int session_calls;
    // Only an adult with a usable backend but no session leaves a line; the other ways to the
    // local server are silent.
    int log_lines;
  } cases[] = {
      {"child, signed in", "under13", "https://x.example", "tok", kLocalDefaults, 0, 0},
      {"teen, signed in", "teen", "https://x.example", "tok", kLocalDefaults, 0, 0},
      {"signed-out adult", "adult", "https://x.example", std::nullopt, kLocalDefaults, 1, 1},
      {"no backend", "adult", "", "tok", kLocalDefaults, 0, 0},
      {"signed-in adult", "adult", "https://x.example", "tok",
       Fields{"gateway", "https://x.example/functions/v1/ai-gateway", "tok", ""}, 1, 0},
      {"no bracket stored, signed in", QVariant(), "https://x.example", "tok",
       Fields{"gateway", "https://x.example/functions/v1/ai-gateway", "tok", ""}, 1, 0},
      // The token would travel in clear text: the gateway is not used.
      {"plain http backend", "adult", "http://x.example", "tok", kLocalDefaults, 0, 0},
      {"plain http on this machine", "adult", "http://127.0.0.1:5555", "tok",
       Fields{"gateway", "http://127.0.0.1:5555/functions/v1/ai-gateway", "tok", ""}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(kAgeBracketKey, c.bracket);
    // A new logger for each case, so the count of lines starts at zero.
    TravikLogger logger{AppClock::system()};
    int session_calls = 0;
    AiRouteSources sources{c.backend_url,
                           [&]() -> std::expected<QString, QString> {
                             ++session_calls;
                             if (c.token) return *c.token;
                             return std::unexpected(QStringLiteral("not signed in"));
                           },
                           &logger, file_.path()};
    EXPECT_EQ(fields(ai_config::current(sources)), c.expected);
    EXPECT_EQ(session_calls, c.session_calls);
    // Stops the test on a wrong count, because the lines below read the first entry.
    ASSERT_EQ(static_cast<int>(logger.entries().size()), c.log_lines);
    if (c.log_lines == 1) {
      const LogEntry& line = logger.entries().front();
      EXPECT_EQ(line.level, LogLevel::info);
      EXPECT_EQ(line.message, QString(kNoSessionPrefix) + "not signed in");
      EXPECT_EQ(line.context, "ai_config::current");
    }
  }
}

// A default stands in for a missing key only, and for each key separately: with just "phi3"
// stored, the address is still the default one, while an address stored empty stays empty.
TEST_F(AIConfigTest, TheLocalServerSettingsCountEvenWhenEmpty) {
  struct Case {
    const char* name;
    QVariant base_url;
    QVariant model;
    Fields expected;
  } cases[] = {
      {"nothing stored", QVariant(), QVariant(), kLocalDefaults},
      {"both stored", "http://10.0.0.2:8080", "llava", Fields{"ollama", "http://10.0.0.2:8080", "", "llava"}},
      {"stored empty", "", "", Fields{"ollama", "", "", ""}},
      {"model only", QVariant(), "phi3", Fields{"ollama", "http://127.0.0.1:11434", "", "phi3"}},
  };
  store(kAgeBracketKey, "adult");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(kAiBaseUrlKey, c.base_url);
    store(kAiModelKey, c.model);
    EXPECT_EQ(fields(ai_config::local_config(file_.path())), c.expected);
    // A signed-out adult gets exactly the same record.
    EXPECT_EQ(fields(ai_config::current({"https://x.example", signed_out_session, nullptr, file_.path()})), c.expected);
  }
}

// Work that no default may guess at needs the gateway or a local server the
// learner set up; every route names the install its cost events belong to.
TEST_F(AIConfigTest, AModelRouteIsTheGatewayOrALocalServerTheLearnerSetUp) {
  struct Case {
    const char* name;
    const char* provider;
    QVariant base_url;
    QVariant model;
    // For the local provider it is enough that one of the two keys exists, even with an empty
    // value; the gateway counts with neither stored.
    bool routed;
  } cases[] = {
      {"signed out, nothing set up", "ollama", QVariant(), QVariant(), false},
      {"signed out, a model set up", "ollama", QVariant(), "llama3", true},
      {"signed out, an address stored empty", "ollama", "", QVariant(), true},
      {"signed in", "gateway", QVariant(), QVariant(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(kAiBaseUrlKey, c.base_url);
    store(kAiModelKey, c.model);
    // Built by hand with nothing but the provider, so the answer can depend only on that and on
    // the settings file.
    facade::FfiAiProviderConfig route;
    route.provider = c.provider;
    EXPECT_EQ(ai_config::has_model_route(route, file_.path()), c.routed);
  }
  // Has to come before the id is stored: this is the answer for a settings file without one.
  EXPECT_EQ(ai_config::local_config(file_.path()).install_id, "unknown");
  store(kAiInstallIdKey, "install-42");
  store(kAgeBracketKey, "adult");
  EXPECT_EQ(ai_config::local_config(file_.path()).install_id, "install-42");
  EXPECT_EQ(ai_config::current({"https://x.example", [] { return QString("jwt"); }, nullptr, file_.path()}).install_id,
            "install-42");
}

TEST_F(AIConfigTest, TheApplicationsSourcesWithoutABackendAreLocal) {
  store(kAgeBracketKey, "adult");
  EXPECT_EQ(fields(ai_config::route_of(nullptr)()), kLocalDefaults);
}

// A session whose token is fresh, must be refreshed first (answered on the
// next turn of the main loop), or is gone.
class ScriptedSession final : public AccountSession {
 public:
  enum class Token { fresh, refreshed, none };
  explicit ScriptedSession(Token token) : token_(token) {}
  // Agrees with the token: a session that has none also reports the local user.
  std::string user_id() const override { return token_ == Token::none ? kLocalUserId : "U1"; }
  QString email() const override { return {}; }
  void fresh_access_token(TokenDone done) override {
    // Fails the test if a worker calls the session directly instead of having the call carried
    // over to the session's thread.
    EXPECT_EQ(QThread::currentThread(), thread());  // the account answers on its own thread only
    if (token_ == Token::fresh) return done(QStringLiteral("jwt-fresh"));
    if (token_ == Token::none) return done(std::nullopt);
    // The answer comes after this function has returned, once the main loop turns. With the
    // session as context, Qt drops the call if the session is destroyed first, as happens when the
    // main thread asked and did not wait.
    QMetaObject::invokeMethod(
        this, [done] { done(QStringLiteral("jwt-refreshed")); }, Qt::QueuedConnection);
  }

 private:
  Token token_;
};

TEST_F(AIConfigTest, TheSignedInSessionsTokenReachesTheGatewayFromAnyThread) {
  using Token = ScriptedSession::Token;
  struct Case {
    Token token;
    bool on_worker;
    const char* key;  // empty: the local model server
  };
  // The refreshed token shows the difference between the threads. A worker can block while the
  // main loop delivers "jwt-refreshed"; the main thread would be blocking the very loop that
  // brings the answer, so it takes the local server instead.
  const Case cases[] = {
      {Token::fresh, false, "jwt-fresh"}, {Token::fresh, true, "jwt-fresh"}, {Token::refreshed, true, "jwt-refreshed"},
      {Token::refreshed, false, ""},  // the window's thread never waits for a refresh
      {Token::none, false, ""},           {Token::none, true, ""},
  };
  store(kAgeBracketKey, "adult");
  for (const auto& c : cases) {
    ScriptedSession session(c.token);
    const AiRouteSources sources{"https://x.example", session_of(&session), nullptr, file_.path()};
    facade::FfiAiProviderConfig config;
    if (c.on_worker) {
      std::atomic<bool> done{false};
      std::thread worker([&] {
        config = ai_config::current(sources);
        done = true;
      });
      // Must come before the join: the worker may be waiting for an answer that this thread's loop
      // delivers, and joining first would leave both waiting for each other.
      ASSERT_TRUE(test::wait_until([&] { return done.load(); }, 30'000));
      worker.join();
    } else {
      config = ai_config::current(sources);
    }
    if (*c.key) {
      EXPECT_EQ(fields(config), (Fields{"gateway", "https://x.example/functions/v1/ai-gateway", c.key, ""}));
    } else {
      EXPECT_EQ(config.provider, "ollama") << c.on_worker;
      EXPECT_EQ(config.api_key, "");
    }
  }
  // The account gone: signed out, and nothing waits.
  auto gone = std::make_unique<ScriptedSession>(Token::fresh);
  // Made while the session lives but called after its end, so the lookup has to notice the
  // destruction itself and not follow a dangling pointer.
  const auto lookup = session_of(gone.get());
  gone.reset();
  EXPECT_FALSE(lookup().has_value());
}

// A session holding one token that renews to another on the next turn of
// the main loop, or cannot renew.
class RenewingSession final : public AccountSession {
 public:
  explicit RenewingSession(bool renews) : renews_(renews) {}
  std::string user_id() const override { return "U1"; }
  QString email() const override { return {}; }
  void fresh_access_token(TokenDone done) override { done(token_); }
  void renew_access_token(TokenDone done) override {
    EXPECT_EQ(QThread::currentThread(), thread());
    // Counted when asked, not when answered, so a refused renewal and one nobody waits for count
    // as well.
    ++renewals;
    // Queued, so the caller cannot have the new token before the loop turns. The session is the
    // context object, which keeps the lambda from running on a destroyed session.
    QMetaObject::invokeMethod(
        this,
        [this, done] {
          // The held token changes before the answer goes out, so the session and its caller agree
          // on the current one.
          if (renews_) token_ = "jwt-renewed";
          done(renews_ ? std::optional<QString>(token_) : std::nullopt);
        },
        Qt::QueuedConnection);
  }
  int renewals = 0;

 private:
  bool renews_;
  QString token_ = "jwt-held";
};

TEST_F(AIConfigTest, ARefusedTokenIsRenewedOnTheAccountsThreadOnlyWhenStillHeld) {
  struct Case {
    const char* name;
    bool renews;
    bool on_worker;
    // Compared with the token the session holds now. For "jwt-older" the session already holds
    // "jwt-held", so that one is returned with 0 renewals; refusing "jwt-held" itself starts a
    // renewal and yields "jwt-renewed".
    const char* refused;
    std::optional<std::string> expected;  // nothing: no token
    // On the window's thread this is 1 although no token comes back: the renewal is started, but
    // its result is not waited for.
    int renewals;
  } cases[] = {
      {"the held token refused", true, true, "jwt-held", "jwt-renewed", 1},
      {"renewed meanwhile by another request", true, true, "jwt-older", "jwt-held", 0},
      {"the refresh refused", false, true, "jwt-held", std::nullopt, 1},
      // The window's thread never waits for the network.
      {"asked on the window's thread", true, false, "jwt-held", std::nullopt, 1},
  };
  store(kAgeBracketKey, "adult");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenewingSession session(c.renews);
    AiRouteSources sources{"https://x.example", session_of(&session), nullptr, file_.path(), renewal_of(&session)};
    const facade::FfiAiProviderConfig config = ai_config::current(sources);
    // Stops here if the route carries no renewal, since the callback is called below.
    ASSERT_TRUE(config.renew_api_key);
    // A default-made expected holds a value, so the cases without a token pass only if the
    // callback really returned an error.
    std::expected<std::string, std::string> renewed;
    if (c.on_worker) {
      std::atomic<bool> done{false};
      std::thread worker([&] {
        renewed = config.renew_api_key(c.refused);
        done = true;
      });
      ASSERT_TRUE(test::wait_until([&] { return done.load(); }, 30'000));
      worker.join();
    } else {
      renewed = config.renew_api_key(c.refused);
    }
    EXPECT_EQ(renewed.has_value() ? std::optional(*renewed) : std::nullopt, c.expected);
    EXPECT_EQ(session.renewals, c.renewals);
  }
  // Sources without a renewal give a route without one.
  EXPECT_FALSE(
      ai_config::current({"https://x.example", [] { return QString("t"); }, nullptr, file_.path()}).renew_api_key);
}

// A session whose token must be refreshed first, the refresh still away:
// it holds every answer it owes, as the account service holds its refresh's
// waiters, until it is destroyed.
class RefreshingSession final : public AccountSession {
 public:
  std::string user_id() const override { return "U1"; }
  QString email() const override { return {}; }
  // Keeps the callback without calling it, so the asker stays waiting until the session is
  // destroyed. The renewal cases end up here too, through the base class's renewal, as this class
  // does not replace it.
  void fresh_access_token(TokenDone done) override { owed.push_back(std::move(done)); }
  std::vector<TokenDone> owed;
};

// A quit destroys the account at any moment of a worker's ask for its
// token: while the account's refresh is still away, or as the ask begins
// (before, while or after it is posted to the account's thread). The worker
// never reaches the destroyed account, and its wait ends with it, as signed
// out, rather than running on to the session's wait.
TEST_F(AIConfigTest, AWorkerAskingForTheTokenHearsNoSessionWhenTheAccountGoes) {
  struct Case {
    const char* name;
    bool renewal;  // else the token for a request
    bool held;     // destroyed once the account holds the ask, else as the ask begins
    // Where the destruction meets the ask depends on thread timing, so the unheld cases are
    // repeated to hit different moments.
    int rounds;    // as the ask begins, each round meets it at another point
  } cases[] = {
      {"a request's token, its refresh away", false, true, 1},
      {"a renewal, its refresh away", true, true, 1},
      {"a request's token, as it is asked", false, false, 100},
      {"a renewal, as it is asked", true, false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < c.rounds; ++round) {
      auto session = std::make_unique<RefreshingSession>();
      // Both are made on the main thread before the worker starts; the worker uses only these and
      // never the session pointer.
      const SessionLookup lookup = session_of(session.get());
      const SessionRenewal renewal = renewal_of(session.get());
      std::expected<QString, QString> token;
      std::atomic<bool> asking{false};
      std::atomic<bool> done{false};
      std::thread worker([&] {
        asking = true;
        token = c.renewal ? renewal("jwt-held") : lookup();
        done = true;
      });
      if (c.held) {
        // Keeps the main loop turning so that the posted ask can reach the session; once a
        // callback is owed, the worker is known to be waiting.
        ASSERT_TRUE(test::wait_until([&] { return !session->owed.empty(); }));
      } else {
        while (!asking) std::this_thread::yield();
      }
      // Runs on the session's own thread, so it cannot cut into a call the session is just
      // handling there.
      session.reset();
      ASSERT_TRUE(test::wait_until([&] { return done.load(); }, 30'000));
      worker.join();
      ASSERT_FALSE(token.has_value()) << "round " << round;
      // The same error as for a signed-out learner, so callers need no separate case for an
      // account that has gone.
      ASSERT_EQ(token.error().toStdString(), signed_out_session().error().toStdString()) << "round " << round;
    }
  }
}

// The scheme is matched in either case, yet the address is kept as written. Plain http passes for
// this machine alone, and the whole host has to match: 127.0.0.1.example.org merely begins like a
// loopback address and is turned down.
TEST(GatewayUrlTest, OnlyAddressesThatKeepTheTokenPrivate) {
  struct Case {
    QString backend_url;
    std::optional<QString> expected;
  } cases[] = {
      {"https://x.example", "https://x.example/functions/v1/ai-gateway"},
      {"HTTPS://x.example", "HTTPS://x.example/functions/v1/ai-gateway"},
      {"http://localhost:54321", "http://localhost:54321/functions/v1/ai-gateway"},
      {"http://[::1]:54321", "http://[::1]:54321/functions/v1/ai-gateway"},
      {"", std::nullopt},
      {"http://x.example", std::nullopt},
      {"http://127.0.0.1.example.org", std::nullopt},
      {"ftp://x.example", std::nullopt},
      {"x.example", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ai_config::gateway_url(c.backend_url), c.expected) << c.backend_url.toStdString();
  }
}

// Stored texts must match exactly, so "Thinking" with a capital falls back to balanced just like a
// missing key.
TEST_F(AIConfigTest, TheEffortReadsBalancedForAnythingUnknown) {
  struct Case {
    QVariant stored;
    AIEffort expected;
  } cases[] = {
      {"fast", AIEffort::fast},         {"balanced", AIEffort::balanced}, {"thinking", AIEffort::thinking},
      {QVariant(), AIEffort::balanced}, {"Thinking", AIEffort::balanced}, {"", AIEffort::balanced},
      {"slow", AIEffort::balanced},
  };
  for (const Case& c : cases) {
    store(kEffortKey, c.stored);
    EXPECT_EQ(stored_effort(file_.path()), c.expected) << c.stored.toString().toStdString();
  }
  // The last case left "slow" in the file, so reading thinking back proves that the old value was
  // overwritten.
  store_effort(file_.path(), AIEffort::thinking);
  EXPECT_EQ(stored_effort(file_.path()), AIEffort::thinking);
  EXPECT_EQ(to_ffi_effort(stored_effort(file_.path())), facade::FfiAiEffort::Thinking);
}

TEST(AIEffortTest, TheTextsOfEachEffort) {
  struct Case {
    AIEffort effort;
    // The raw texts are the same words the settings file holds for an effort; changing one would
    // make values already stored read as balanced.
    const char *raw, *title, *description, *symbol;
  } cases[] = {
      {AIEffort::fast, "fast", "Fast", "Quickest replies", "bolt.fill"},
      {AIEffort::balanced, "balanced", "Balanced", "Speed and depth", "dial.medium.fill"},
      {AIEffort::thinking, "thinking", "Thinking", "Deepest reasoning", "brain.fill"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(effort_raw(c.effort), c.raw);
    EXPECT_EQ(effort_title(c.effort), c.title);
    EXPECT_EQ(effort_description(c.effort), c.description);
    EXPECT_EQ(effort_symbol(c.effort), c.symbol);
  }
}

}  // namespace
}  // namespace travik::app
