// Every call to the hosted backend reads a bounded reply in bounded time,
// checked against a local server on 127.0.0.1.
#include "app/shell/backend/backend_client.h"
#include "app/shell/account/account_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "tests/app/shell/qt_application.h"
#include "tests/support/llm_test_server.h"

namespace travik::app {
namespace {

using testing::LlmTestServer;
using testing::ScriptedReply;

// Runs the client against a scripted local server. calls() gives select, rpc and upsert one common
// shape, so each bound is tested on all three, and answer_of() turns their callbacks into a plain
// return value by running the event loop.
class BackendClientTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ensure_qt_application(); }

  BackendConfig config() const {
    BackendConfig c;
    c.supabase_url = QString::fromStdString(server.base_url());
    c.supabase_anon_key = "anon";
    return c;
  }

  using Call = std::function<void(BackendClient&, BackendClient::Reply, ReplyLimits)>;

  // The call's answer, once it has come; fails the test after 20 s.
  std::optional<QByteArray> answer_of(const Call& call, ReplyLimits limits = {}) {
    BackendClient client(config());
    // A refused reply also arrives as an empty optional, so a separate flag is needed to tell
    // "answered with nothing" from "not answered yet".
    bool answered = false;
    std::optional<QByteArray> body;
    call(
        client,
        [&](std::optional<QByteArray> b) {
          answered = true;
          body = std::move(b);
        },
        limits);
    // Replies are delivered through this thread's event loop, so the wait has to process events; a
    // plain sleep would hold the answer back.
    QElapsedTimer timer;
    timer.start();
    while (!answered && timer.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Without this check, a call that did not answer would return an empty body and pass the tests
    // that expect a refusal.
    EXPECT_TRUE(answered) << "no answer within 20 s";
    return body;
  }

  // The lambdas hide the differing parameter lists: rpc and upsert take further arguments around
  // the reply, and the limits come last in each.
  static std::vector<std::pair<const char*, Call>> calls() {
    return {
        {"select", [](BackendClient& c, BackendClient::Reply r, ReplyLimits l) { c.select("t", {}, std::move(r), l); }},
        {"rpc", [](BackendClient& c, BackendClient::Reply r, ReplyLimits l) { c.rpc("p", {}, std::move(r), {}, l); }},
        {"upsert",
         [](BackendClient& c, BackendClient::Reply r, ReplyLimits l) { c.upsert("t", {}, "id", {}, std::move(r), l); }},
    };
  }

  LlmTestServer server;
};

TEST_F(BackendClientTest, AReplyWithinTheBoundsIsRead) {
  for (const auto& [name, call] : calls()) {
    server.enqueue(ScriptedReply::json(200, R"([{"ok":true}])"));
    EXPECT_EQ(answer_of(call), QByteArray(R"([{"ok":true}])")) << name;
  }
}

TEST_F(BackendClientTest, ABodyPastTheBoundIsNotRead) {
  // Only the byte bound is set; the timeout keeps its default, so a refusal here is meant to come
  // from the size.
  const ReplyLimits small{.max_bytes = 4096};
  struct Case {
    const char* name;
    ScriptedReply reply;
  };
  // 3 * 4096 = 12288 bytes. Cut into pieces of 1024 for the streamed case, that makes 12 pieces,
  // of which the first four just fill the bound.
  const std::string body(3 * small.max_bytes, ' ');
  for (const auto& [name, call] : calls()) {
    // Built anew for each call, because the replies are moved into the server below.
    std::vector<Case> cases = {
        {"its length said", ScriptedReply::text(200, body)},
        {"sent in pieces, no length said", ScriptedReply::stream(testing::split_every(body, 1024), "application/json")},
        {"one byte too many", ScriptedReply::text(200, std::string(small.max_bytes + 1, ' '))},
    };
    for (Case& c : cases) {
      server.enqueue(std::move(c.reply));
      EXPECT_EQ(answer_of(call, small), std::nullopt) << name << ": " << c.name;
    }
    // The bound is inclusive: 4096 bytes are read while 4097 are refused. A refusal here would
    // turn into an empty array of size 0 and fail the comparison.
    server.enqueue(ScriptedReply::text(200, std::string(small.max_bytes, ' ')));
    EXPECT_EQ(answer_of(call, small).value_or("").size(), small.max_bytes) << name << ": exactly the bound";
  }
}

TEST_F(BackendClientTest, AStalledReplyIsAbandonedAtTheTimeout) {
  for (const auto& [name, call] : calls()) {
    // The server sends "[1" and then neither continues nor closes, so the client's own timeout has
    // to end the call. The ending must be set before the reply is moved into the queue.
    ScriptedReply stalled = ScriptedReply::stream({"[", "1"}, "application/json");
    stalled.ending = ScriptedReply::Ending::Stall;
    server.enqueue(std::move(stalled));
    // 300 ms lies far below the 20 s wait in answer_of(), and the part already received must not
    // be handed over as a body.
    EXPECT_EQ(answer_of(call, ReplyLimits{.timeout_ms = 300}), std::nullopt) << name;
  }
}

// Only a 401 whose body is a JSON object with a text "error" names a user
// the backend can no longer authenticate (a stale session to clear).
TEST_F(BackendClientTest, OnlyA401WithATextErrorIsAStaleSession) {
  // Each row is a failed request; only its classification differs. An "error" holding a number, an
  // array containing the word, and a 403 with a text error all fall outside the rule.
  const struct {
    int status;
    std::string body;
    bool stale;
  } cases[] = {
      {401, R"({"error":"invalid JWT"})", true},
      {401, R"({"code":"session_not_found","message":"session expired","error":"not_authenticated"})", true},
      {401, R"({"error":401})", false},
      {401, R"({"code":"session_not_found","message":"session expired or invalid"})", false},
      {401, "", false},
      {401, "not json", false},
      {401, R"(["error"])", false},
      {403, R"({"error":"forbidden"})", false},
  };
  for (const auto& c : cases) {
    server.enqueue(ScriptedReply::json(c.status, c.body));
    // A client per row, kept alive in this scope while the loop below waits for its answer.
    BackendClient client(config());
    std::optional<BackendResult> result;
    client.function("delete-account", {}, [&](BackendResult r) { result = std::move(r); });
    QElapsedTimer timer;
    timer.start();
    while (!result && timer.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // These stop the test rather than go on, since the last line reads the error out of the
    // result.
    ASSERT_TRUE(result.has_value()) << c.body;
    ASSERT_FALSE(result->has_value()) << c.body;
    EXPECT_EQ(is_unauthenticatable(result->error()), c.stale) << c.status << " " << c.body;
  }
}

}  // namespace
}  // namespace travik::app
