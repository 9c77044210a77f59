/*
 * Checks that secrets may travel only over https or to a loopback host, and that an origin keeps
 * its port but drops path and query.
 */
#include "core/ai/url_rules.h"

#include <gtest/gtest.h>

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
  // The whole host must be judged: 127.0.0.1.example.com begins like a loopback address but is a
  // DNS name.
  for (const Case& c : cases) EXPECT_EQ(secret_may_travel_to(c.url), c.allowed) << c.url;
  EXPECT_EQ(url_origin("http://example.com:8080/a/b?c"), "http://example.com:8080");
}

}  // namespace
}  // namespace travik::ai
