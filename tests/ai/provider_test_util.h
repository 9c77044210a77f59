// Helpers for provider tests against the local test server.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/ai/llm_types.h"
#include "tests/support/llm_test_server.h"

namespace travik::ai::testing {

using travik::testing::LlmTestServer;
using travik::testing::RecordedRequest;
using travik::testing::ScriptedReply;

// A port on which nothing listens.
inline const std::string kClosedPort = "http://127.0.0.1:1";

// Leaving out the key gives the test key, while passing std::nullopt builds a config without one.
inline ProviderConfig config_for(const std::string& base_url, std::optional<std::string> key = "sk-test",
                                 std::string model = "test-model") {
  ProviderConfig config;
  config.base_url = base_url;
  config.model = std::move(model);
  config.api_key = std::move(key);
  config.temperature = 0.5;
  return config;
}

inline std::vector<LlmMessage> conversation() {
  // The \xC3\xA9 pair is one letter in UTF-8, so this text is longer in bytes than in characters.
  return {LlmMessage{"system", "Be brief.", {}}, LlmMessage{"user", "Hi \xC3\xA9", {"aW1n"}},
          LlmMessage{"assistant", "Hello", {}}};
}

// ordered_json keeps members in the order they were sent, where plain nlohmann::json would sort
// them; keys_of() depends on this. A body that is not JSON throws.
inline nlohmann::ordered_json body_of(const RecordedRequest& request) {
  return nlohmann::ordered_json::parse(request.body);
}

inline std::vector<std::string> keys_of(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// A success gives a marker text, so a test expecting a message fails readably instead of reading
// an error that is not there.
template <class T>
std::string error_of(const Result<T>& result) {
  return result.has_value() ? std::string("<no error>") : result.error().message();
}

}  // namespace travik::ai::testing
