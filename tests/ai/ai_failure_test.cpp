/*
 * Checks that provider errors can be traced back to a cause by the words in their text. Scripted
 * servers cut replies short, serve web pages or refuse a model, and the resulting error text is
 * searched for the phrase that belongs to the expected cause. Whole replies and streams are both
 * covered, and the last test holds near misses that must not be taken for one of these causes.
 */
#include "core/ai/ai_failure.h"

#include <gtest/gtest.h>

#include "core/ai/provider.h"
#include "tests/ai/provider_test_util.h"
#include "tests/ai/stream_test_util.h"

namespace travik::ai {
namespace {

using namespace testing;
using travik::testing::ollama_reply;
using travik::testing::openai_reply;
using travik::testing::stopped_server_url;

// Served with status 200 below, so the status alone does not show that something other than the AI
// server answered.
constexpr std::string_view kWebPage = "<!DOCTYPE html><html><body><h1>Welcome to nginx!</h1></body></html>";

// Sends the first half of the body and then aborts the connection: of a 60-byte answer, 30 bytes
// arrive and the JSON never closes.
ScriptedReply killed_mid_reply(std::string body) {
  ScriptedReply reply = ScriptedReply::json(200, "");
  reply.chunks = {body.substr(0, body.size() / 2)};
  reply.ending = ScriptedReply::Ending::Abort;
  return reply;
}

// The caller chooses the announced type, so the same page can be labelled honestly as HTML or
// passed off as plain text, where only its content gives it away.
ScriptedReply web_page(std::string content_type) {
  ScriptedReply reply = ScriptedReply::text(200, std::string(kWebPage));
  reply.content_type = std::move(content_type);
  return reply;
}

// Each failure a learner meets names its cause in the same words, whatever
// the provider and whatever prefixes the error text carries.
TEST(AiFailureWords, EachCauseIsNamedInTheErrorText) {
  struct Case {
    const char* name;
    const char* provider;
    std::optional<ScriptedReply> reply;  // none: nothing listens
    AiFailure expected;
  };
  // Complete, valid answers, so the cut made by killed_mid_reply is the only thing wrong with
  // them.
  const std::string local_answer = ollama_reply("a whole answer that is cut", "llama3", "stop");
  const std::string network_answer = openai_reply("a whole answer that is cut", "gpt", "stop");
  const Case cases[] = {
      {"local server down", "ollama", std::nullopt, AiFailure::LocalServerNotRunning},
      {"network server down", "openai", std::nullopt, AiFailure::ServerUnreachable},
      {"local killed mid-reply", "ollama", killed_mid_reply(local_answer), AiFailure::CutOff},
      {"network killed mid-reply", "openai", killed_mid_reply(network_answer), AiFailure::CutOff},
      {"web page announced", "ollama", web_page("text/html; charset=utf-8"), AiFailure::WebPage},
      {"web page as text", "openai", web_page("text/plain"), AiFailure::WebPage},
      {"local model missing", "ollama",
       ScriptedReply::json(404, R"({"error":"model \"qwen9\" not found, try pulling it first"})"),
       AiFailure::ModelRefused},
      {"network model missing", "openai",
       ScriptedReply::json(404, R"({"error":{"message":"The model `gpt-9` does not exist","code":"model_not_found"}})"),
       AiFailure::ModelRefused},
  };
  // A new server for each case keeps scripted replies from reaching the next one. A case without a
  // reply uses the address of a stopped server instead.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LlmTestServer server;
    if (c.reply) server.enqueue(*c.reply);
    auto provider = create_provider(c.provider);
    ASSERT_TRUE(provider.has_value());
    const std::string error =
        error_of((*provider)->chat(config_for(c.reply ? server.base_url() : stopped_server_url()), conversation()));
    // Compares the phrase found in the whole error text with the phrase for the cause, so provider
    // prefixes around it do not matter.
    EXPECT_EQ(ai_failure_words_in(error), ai_failure_words(c.expected)) << error;
  }
}

// A break after the stream has opened cannot be reported by chat_stream, which has already
// succeeded; it arrives as the last item. A web page, by contrast, makes chat_stream itself fail.
TEST(AiFailureWords, AStreamBrokenOffMidReplySaysSo) {
  LlmTestServer server;
  // One complete line goes out before the abort, so the stream has delivered valid data when it
  // breaks.
  ScriptedReply reply = ScriptedReply::stream({"{\"message\":{\"content\":\"half\"}}\n"}, "application/x-ndjson");
  reply.ending = ScriptedReply::Ending::Abort;
  server.enqueue(reply);
  auto provider = create_provider("ollama");
  ASSERT_TRUE(provider.has_value());
  auto stream = (*provider)->chat_stream(config_for(server.base_url()), conversation());
  ASSERT_TRUE(stream.has_value());
  const auto items = drain(**stream);
  // Stops the test here when nothing was drained, since back() on an empty list is undefined.
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(ai_failure_words_in(error_text(items.back())), ai_failure_words(AiFailure::CutOff));

  LlmTestServer page_server;
  page_server.enqueue(web_page("text/html"));
  EXPECT_EQ(ai_failure_words_in(error_of((*provider)->chat_stream(config_for(page_server.base_url()), conversation()))),
            ai_failure_words(AiFailure::WebPage));
}

// Each text resembles a known cause: a 401 that mentions a model, a 404 that does not, a database
// error, and JSON that merely contains an html tag inside a string.
TEST(AiFailureWords, OtherRefusalsAndTextsCarryNoCause) {
  EXPECT_FALSE(refuses_the_model(401, R"({"error":"model access needs a key"})"));
  EXPECT_FALSE(refuses_the_model(404, R"({"error":"page not found"})"));
  EXPECT_FALSE(ai_failure_words_in("Database error: UNIQUE constraint failed").has_value());
  EXPECT_FALSE(looks_like_web_page("application/json", R"({"html":"<html>"})"));
}

}  // namespace
}  // namespace travik::ai
