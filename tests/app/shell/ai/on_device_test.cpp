/*
 * Checks the on-device half of the AI layer and the dispatcher above it. The plain helpers (prompt
 * text, availability, token estimate, error codes) are checked on values alone, while the provider
 * and dispatcher tests run over the facade fixture's database. The local-server provider takes its
 * address and model from a temporary settings file and gets the replies queued on the test server,
 * so they must be queued before the call and in the order it asks for them. The dispatcher gets a
 * fake provider instead, whose chat count shows whether it was reached.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app/shell/ai/ai_config.h"
#include "app/shell/ai/ai_dispatcher.h"
#include "app/shell/ai/on_device_provider.h"
#include "app/shell/travik_logger.h"
#include "tests/app/shell/documented_settings_file.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::app {
namespace {

using testing::LlmTestServer;
using testing::ScriptedReply;

const std::string kTwoModels = R"({"models":[{"name":"llama3:latest"},{"name":"phi3"}]})";

// Only the lower-case roles system, user and assistant get a header here; "tool" and the
// capitalised "User" add their bare content. A blank line separates messages, and no messages give
// an empty prompt.
TEST(PromptAssemblyTest, EachRoleGetsItsHeader) {
  struct Case {
    std::vector<LlmMessage> messages;
    QString prompt;
  } cases[] = {
      {{{"system", "A"}, {"user", "B"}, {"tool", "C"}}, "[Instructions]\nA\n\n[User]\nB\n\nC"},
      {{{"assistant", "hi"}, {"User", "x"}}, "[Assistant]\nhi\n\nx"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(assemble_prompt(c.messages), c.prompt);
}

TEST(AvailabilityTest, EqualityAndText) {
  using Kind = OnDeviceUnavailableReason::Kind;
  // Two "other" reasons are equal only when their texts match, so a comparison by kind alone would
  // fail the second check below.
  EXPECT_EQ(OnDeviceAvailability::unavailable(OnDeviceUnavailableReason::other("x")),
            OnDeviceAvailability::unavailable(OnDeviceUnavailableReason::other("x")));
  EXPECT_NE(OnDeviceAvailability::unavailable(OnDeviceUnavailableReason::other("x")),
            OnDeviceAvailability::unavailable(OnDeviceUnavailableReason::other("y")));
  EXPECT_NE(OnDeviceAvailability::yes(),
            OnDeviceAvailability::unavailable(OnDeviceUnavailableReason::of(Kind::osTooOld)));
  // The text nests reason inside availability and quotes the free text. The refused chat further
  // down expects its error to carry this same form.
  EXPECT_EQ(availability_text(OnDeviceAvailability::unavailable(OnDeviceUnavailableReason::other("down"))),
            "unavailable(other(\"down\"))");
}

TEST(PrivateCloudTest, NeverAvailableAndAlwaysFails) {
  PrivateCloudComputeProvider provider;
  EXPECT_FALSE(provider.is_available());
  // The whole error is compared, so domain, code and description are all fixed by this line.
  EXPECT_EQ(provider.chat({{"user", "hi"}}).error(),
            (AiLayerError{"Travik.PrivateCloudCompute", -3, "FoundationModels framework not available in this SDK"}));
}

TEST(EstimateTest, CharactersOfAllContentsOverFour) {
  // The lengths are summed before dividing: 3 + 4 + 6 = 13, and 13 / 4 rounds down to 3. Rounding
  // down per message would give 0 + 1 + 1 = 2, and rounding up would give 4.
  EXPECT_EQ(estimated_input_tokens({{"user", "abc"}, {"user", "abcd"}, {"assistant", "abcdef"}}), 3u);
  EXPECT_EQ(estimated_input_tokens({}), 0u);
}

TEST(RoutingDecisionTest, EachDecisionHasItsCode) {
  struct Case {
    facade::FfiRoutingDecision decision;
    int code;
    // Text the description must contain: the cache key, or provider and model joined by a slash.
    // The wording around it is left open.
    const char* named;
  } cases[] = {
      {facade::FfiUseCache{"h123"}, -20, "h123"},
      {facade::FfiDispatchOnDevice{"ollama", "llama3", 100}, -21, "ollama/llama3"},
      {facade::FfiDispatchCloud{"gateway", "gpt", 100}, -22, "gateway/gpt"},
  };
  for (const Case& c : cases) {
    const AiLayerError error = routing_decision_error(c.decision);
    EXPECT_EQ(error.domain, "Travik.AIDispatcher");
    EXPECT_EQ(error.code, c.code);
    EXPECT_TRUE(error.description.contains(c.named)) << error.description.toStdString();
  }
}

// A provider whose answers the test sets; counts its chats.
class FakeProvider final : public OnDeviceLanguageProvider {
 public:
  // The two flags are independent: a provider that is available but does not answer is what drives
  // the dispatcher's fall-through.
  explicit FakeProvider(bool available, bool answers = true) : available_(available), answers_(answers) {}
  OnDeviceAvailability availability() override {
    return available_ ? OnDeviceAvailability::yes()
                      : OnDeviceAvailability::unavailable(OnDeviceUnavailableReason::other("off"));
  }
  std::expected<LlmResponse, AiLayerError> chat(const std::vector<LlmMessage>&) override {
    // Counted before the failure check, so a failed chat counts as well and zero means chat was
    // not called.
    ++chats;
    if (!answers_) return std::unexpected(AiLayerError{"Travik.Fake", -9, "broken"});
    return LlmResponse{"on-device answer", "fake"};
  }
  int chats = 0;

 private:
  bool available_;
  bool answers_;
};

class OnDeviceFacadeTest : public testing::FacadeTest {
 protected:
  void SetUp() override {
    test::ensure_qt_application();
    FacadeTest::SetUp();
    // The object goes out of scope at the end of SetUp, which writes pending values to the file
    // before a provider opens it by path.
    QSettings settings(settings_path(), QSettings::IniFormat);
    settings.setValue(kAiBaseUrlKey, QString::fromStdString(server_.base_url()));
    settings.setValue(kAiModelKey, "llama3:latest");
  }
  CoreSource core() {
    // The lambda keeps its own copy of db_ as it stands at this call, so later changes to the
    // member do not reach it.
    return [db = db_] { return db; };
  }

  // The provider's file names the server; the standard file, beside it,
  // stays empty.
  QString settings_path() const { return settings_dir_.filePath("settings.ini"); }
  test::DocumentedSettingsFile file_;
  QTemporaryDir settings_dir_;
  LlmTestServer server_;
};

TEST_F(OnDeviceFacadeTest, TheLocalServerStandsInWhileItListsModels) {
  LocalServerModelProvider provider(core(), kLocalUserId, settings_path());
  // One availability check that gets a list uses two replies. Were one left over, the next check
  // would read it and see these models instead of the empty list.
  server_.enqueue(ScriptedReply::json(200, kTwoModels));
  server_.enqueue(ScriptedReply::json(200, kTwoModels));
  EXPECT_TRUE(provider.is_available());

  server_.enqueue(ScriptedReply::json(200, R"({"models":[]})"));
  server_.enqueue(ScriptedReply::json(200, R"({"models":[]})"));
  EXPECT_EQ(provider.availability(),
            OnDeviceAvailability::unavailable(OnDeviceUnavailableReason::other("No models installed")));

  // A single reply is enough here, as the check ends with the first failed request.
  server_.enqueue(ScriptedReply::text(500, "down"));
  const OnDeviceAvailability down = provider.availability();
  EXPECT_FALSE(down.available);
  // The reason's wording depends on how the request failed, so only its presence is checked.
  EXPECT_FALSE(down.reason.text.isEmpty());

  // This source yields a null database. No reply is queued, and the reason must name the database
  // rather than the server.
  LocalServerModelProvider closed([] { return std::shared_ptr<facade::TravikDatabase>(); }, kLocalUserId,
                                  settings_path());
  EXPECT_EQ(closed.availability(),
            OnDeviceAvailability::unavailable(OnDeviceUnavailableReason::other("Database not available")));
}

TEST_F(OnDeviceFacadeTest, ChatSendsOnePromptToTheLocalServer) {
  // Signed in: the exchange is kept in a hidden chat of the account, never
  // of the signed-out user (whose rows a later sign-in would take along).
  const std::string account = "3C9D8E7F-6A5B-4C3D-8E2F-1A0B9C8D7E6F";
  LocalServerModelProvider provider(core(), account, settings_path());
  // Chat checks availability first, which uses the two lists; the third reply answers the prompt
  // itself.
  server_.enqueue(ScriptedReply::json(200, kTwoModels));
  server_.enqueue(ScriptedReply::json(200, kTwoModels));
  server_.enqueue(ScriptedReply::json(200, testing::ollama_reply("the answer", "llama3:latest", "stop")));
  const auto answer = provider.chat({{"system", "Be brief."}, {"user", "What is 2+2?"}});
  ASSERT_TRUE(answer.has_value()) << answer.error().description.toStdString();
  EXPECT_EQ(*answer, (LlmResponse{"the answer", "llama3:latest"}));
  const auto request = server_.last_request();
  EXPECT_EQ(request.target, "/api/chat");
  // The body is JSON, where a line break is written as a backslash and an n, hence the doubled
  // backslashes in the searched text.
  EXPECT_NE(request.body.find("[Instructions]\\nBe brief.\\n\\n[User]\\nWhat is 2+2?"), std::string::npos)
      << request.body;
  // The first count proves the exchange was stored under the account as spelled above, the second
  // that no row went to another user.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_chats WHERE user_id = '" + account + "'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_chats WHERE user_id <> '" + account + "'"), 0);

  // The failed availability check ends the chat before a prompt is sent, so one reply suffices.
  // The error is -2 and embeds the availability text.
  server_.enqueue(ScriptedReply::text(500, "down"));
  const auto refused = provider.chat({{"user", "hi"}});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().code, -2);
  EXPECT_TRUE(refused.error().description.startsWith("Foundation Models unavailable: unavailable(other("));
}

TEST_F(OnDeviceFacadeTest, TheDispatcherTriesOnDeviceFirstThenTheRouter) {
  auto answering = std::make_shared<FakeProvider>(true);
  AIDispatcher dispatcher(core(), answering);
  const auto answer = dispatcher.dispatch_ai({{"user", "hi"}}, "chat");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->content, "on-device answer");
  EXPECT_EQ(answering->chats, 1);

  TravikLogger logger;
  // Available, but its chat fails with -9. The caller must see the router's -22 instead, with one
  // log entry left behind.
  auto failing = std::make_shared<FakeProvider>(true, false);
  AIDispatcher falls_through(core(), failing, &logger);
  const auto routed = falls_through.dispatch_ai({{"user", "hi"}}, "chat");
  ASSERT_FALSE(routed.has_value());
  EXPECT_EQ(routed.error().code, -22);  // the router sends chat to the cloud
  EXPECT_EQ(logger.entries().size(), 1u);

  // With the provider off and no database to route with, the dispatcher returns its own -10. The
  // count of 0 shows that an unavailable provider is not asked to chat.
  auto off = std::make_shared<FakeProvider>(false);
  AIDispatcher no_database([] { return std::shared_ptr<facade::TravikDatabase>(); }, off);
  EXPECT_EQ(no_database.dispatch_ai({{"user", "hi"}}, "chat").error(),
            (AiLayerError{"Travik.AIDispatcher", -10, "TravikCore.db unavailable — DB initialization failed"}));
  EXPECT_EQ(off->chats, 0);
}

}  // namespace
}  // namespace travik::app
