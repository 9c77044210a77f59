#include "core/ai/http_client.h"

#include <gtest/gtest.h>

#include "core/ai/base64.h"
#include "core/ai/http_status.h"
#include "core/ai/llm_types.h"

namespace travik::ai {
namespace {

TEST(SecretTransport, OnlyHttpsOrLoopback) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://api.openai.com/v1/chat/completions", true},
      {"http://localhost:11434/api/chat", true},
      {"http://LOCALHOST/x", true},
      {"http://127.0.0.1:8080", true},
      {"http://127.1.2.3", true},
      {"http://[::1]:9000/", true},
      {"http://example.com/v1", false},
      {"http://127.0.0.1.example.com/", false},
      {"http://10.0.0.2:11434", false},
      {"ftp://example.com/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(secret_may_travel_to(c.url), c.allowed) << c.url;
  EXPECT_EQ(url_origin("http://example.com:8080/a/b?c"), "http://example.com:8080");
}

TEST(HttpStatus, NumberAndReasonPhrase) {
  EXPECT_EQ(status_text(401), "401 Unauthorized");
  EXPECT_EQ(status_text(503), "503 Service Unavailable");
  EXPECT_EQ(status_text(429), "429 Too Many Requests");
  EXPECT_EQ(status_text(599), "599");
}

TEST(HttpClient, RefusesSchemesOtherThanHttp) {
  HttpClient client;
  auto response = client.send(HttpRequest{"GET", "file:///etc/passwd", {}, {}});
  ASSERT_FALSE(response.has_value());
  EXPECT_FALSE(response.error().connect);
  EXPECT_FALSE(client.send(HttpRequest{"GET", "not a url", {}, {}}).has_value());
}

TEST(Base64, StrictDecoding) {
  EXPECT_EQ(decode_base64_strict("aGVsbG8="), "hello");
  EXPECT_EQ(decode_base64_strict("aGk="), "hi");
  EXPECT_EQ(decode_base64_strict("aGVs"), "hel");
  EXPECT_EQ(decode_base64_strict(""), "");
  for (const char* bad : {"aGVsbG8", "aGVs bG8=", "aGk9=", "aGl=", "a===", "aG=k", "aGVsbG8=aGk="}) {
    EXPECT_FALSE(decode_base64_strict(bad).has_value()) << bad;
  }
}

TEST(LlmMessage, JsonFormLeavesOutEmptyImages) {
  EXPECT_EQ(to_json(LlmMessage{"user", "hi", {}}).dump(), R"({"role":"user","content":"hi"})");
  EXPECT_EQ(to_json(LlmMessage{"user", "hi", {"a", "b"}}).dump(), R"({"role":"user","content":"hi","images":["a","b"]})");
  auto read = llm_message_from_json(nlohmann::json::parse(R"({"role":"assistant","content":"x","images":["i"]})"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, (LlmMessage{"assistant", "x", {"i"}}));
  EXPECT_FALSE(llm_message_from_json(nlohmann::json::parse(R"({"role":"user"})")).has_value());
}

}  // namespace
}  // namespace travik::ai
