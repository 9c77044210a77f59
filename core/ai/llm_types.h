// The values that travel through the language-model interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/store/types/error.h"

namespace travik::ai {

// One chat message, in conversation order.
struct LlmMessage {
  std::string role;  // "system", "user" or "assistant"
  std::string content;
  std::vector<std::string> images;  // base64; only the gateway forwards them

  bool operator==(const LlmMessage&) const = default;
};

// The JSON form: "role", "content" and, when there are any, "images".
nlohmann::ordered_json to_json(const LlmMessage& message);
Result<LlmMessage> llm_message_from_json(const nlohmann::json& value);

// Per-call settings, owned by the caller.
struct ProviderConfig {
  std::string provider;
  std::string base_url;
  std::string model;
  std::optional<std::string> api_key;
  std::optional<std::uint32_t> max_tokens;
  double temperature = 0.7;
};

struct ChatResponse {
  std::string content;
  std::string model;
  std::optional<std::string> finish_reason;
  std::int64_t est_usd_cents = 0;
  // As the server reports them; 0 where it reports none.
  std::int64_t input_tokens = 0;
  std::int64_t output_tokens = 0;

  bool operator==(const ChatResponse&) const = default;
};

// One piece of a streamed answer: a text item (delta set) or a final item
// (delta empty, finish reason and usage as the provider reports them).
struct StreamChunk {
  std::string delta;
  std::optional<std::string> finish_reason;
  std::optional<std::string> model;
  std::int64_t est_usd_cents = 0;
  std::uint32_t input_tokens = 0;
  std::uint32_t output_tokens = 0;

  bool operator==(const StreamChunk&) const = default;
};

// An item of a chat stream: a chunk or an error. An error does not end the
// stream by itself, but a consumer treats it as the end of useful output.
using StreamItem = std::variant<StreamChunk, TravikError>;

}  // namespace travik::ai
