/*
 * Turns the events of a streamed model reply into text items, final items with finish reason and
 * token counts, and errors. SseEventParser splits an event into its data lines and hands each
 * parsed value to a subclass's on_data; OllamaEvents implements parse itself, as its lines are
 * bare JSON. The lookup helpers accept null and pass it on, so a whole path can be read in one
 * expression. JSON that cannot be read is skipped without an item. Where one event gives both text
 * and a final item, the text is appended first.
 */
#include "core/ai/stream_events.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "core/ai/text_util.h"
#include "core/store/types/bounded_json.h"

namespace travik::ai {
namespace {

using nlohmann::json;

// Null in gives null out, so calls can be nested: with an empty choices list, the path from
// choices through its first element and delta to content ends as null without a check at each
// step.
const json* member(const json* value, const char* key) {
  if (value == nullptr || !value->is_object()) return nullptr;
  auto it = value->find(key);
  return it == value->end() ? nullptr : &*it;
}

const json* first_element(const json* value) {
  if (value == nullptr || !value->is_array() || value->empty()) return nullptr;
  return &(*value)[0];
}

// The pointer refers into the JSON value and is valid only while that value lives; callers copy
// the text into their item.
const std::string* text_of(const json* value) {
  return value != nullptr && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

std::optional<std::string> optional_text(const json* value) {
  const std::string* text = text_of(value);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

// nlohmann::json stores a parsed integer without a minus sign as unsigned, so -1, 1.5 and a quoted
// number are all refused.
bool is_non_negative_integer(const json* value) { return value != nullptr && value->is_number_unsigned(); }

// A non-negative integer taken modulo 2^32; anything else counts as 0.
std::uint32_t token_count(const json* value) {
  if (!is_non_negative_integer(value)) return 0;
  // The cast keeps the low 32 bits: 4294967301 becomes 5.
  return static_cast<std::uint32_t>(value->get<std::uint64_t>());
}

// An integer within the signed 64-bit range; anything else counts as 0.
std::int64_t cents(const json* value) {
  if (value == nullptr) return 0;
  // Unsigned must be tested first, because is_number_integer is true for unsigned values as well,
  // and reading 2^63 as signed would turn it negative.
  if (value->is_number_unsigned()) {
    const auto unsigned_value = value->get<std::uint64_t>();
    if (unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return 0;
    return static_cast<std::int64_t>(unsigned_value);
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  return 0;
}

StreamChunk text_item(std::string text) {
  StreamChunk chunk;
  chunk.delta = std::move(text);
  return chunk;
}

// The text of an error a server reports inside the stream: {"error": "…"}
// or {"error": {"message": "…"}}; none when the event is not one.
std::optional<std::string> reported_error(const json& value) {
  const json* error = member(&value, "error");
  // A null error counts as no error. An error of another unexpected shape, such as a number, is
  // still reported, with the fallback text below.
  if (error == nullptr || error->is_null()) return std::nullopt;
  if (const std::string* text = text_of(error)) return *text;
  if (const std::string* text = text_of(member(error, "message"))) return *text;
  return std::string("unknown error");
}

bool type_is(const json& value, std::string_view type) {
  const std::string* text = text_of(member(&value, "type"));
  return text != nullptr && *text == type;
}

// Server-sent events: every "data: " line of the event is read as JSON and
// handed to the provider's rule.
class SseEventParser : public EventParser {
 public:
  void parse(std::string_view event, std::vector<StreamItem>& out) override {
    std::size_t start = 0;
    while (start < event.size()) {
      std::size_t end = event.find('\n', start);
      if (end == std::string_view::npos) end = event.size();
      std::string_view line = event.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // Other SSE fields, such as event and id, are passed over; the providers' rules below go by
      // the JSON alone.
      if (!line.starts_with("data: ")) continue;
      line.remove_prefix(6);
      if (line == "[DONE]") continue;
      json value = parse_bounded_json_or_discarded(line);
      if (value.is_discarded()) continue;
      on_data(value, out);
    }
  }

 protected:
  virtual void on_data(const json& value, std::vector<StreamItem>& out) = 0;
};

// Text arrives in chunk events, and the usage event becomes the final item with the counts, the
// cost and the model. Events of any other type than these and error give nothing.
class GatewayEvents final : public SseEventParser {
  void on_data(const json& value, std::vector<StreamItem>& out) override {
    if (type_is(value, "chunk")) {
      if (const std::string* text = text_of(member(&value, "text"))) out.emplace_back(text_item(*text));
    } else if (type_is(value, "usage")) {
      StreamChunk final_item;
      final_item.finish_reason = optional_text(member(&value, "finish_reason"));
      final_item.input_tokens = token_count(member(&value, "input_tokens"));
      final_item.output_tokens = token_count(member(&value, "output_tokens"));
      final_item.est_usd_cents = cents(member(&value, "est_usd_cents"));
      final_item.model = optional_text(member(&value, "model"));
      out.emplace_back(std::move(final_item));
    } else if (type_is(value, "error")) {
      const std::string* error = text_of(member(&value, "error"));
      out.emplace_back(TravikError::ai_provider("Gateway stream error: " +
                                                (error ? *error : std::string("Upstream provider error"))));
    }
  }
};

class OpenAiEvents final : public SseEventParser {
  void on_data(const json& value, std::vector<StreamItem>& out) override {
    if (auto error = reported_error(value)) {
      out.emplace_back(TravikError::ai_provider("OpenAI stream error: " + *error));
      return;
    }
    const json* choice = first_element(member(&value, "choices"));
    const std::string* content = text_of(member(member(choice, "delta"), "content"));
    if (content != nullptr && !content->empty()) out.emplace_back(text_item(*content));
    const json* usage = member(&value, "usage");
    const std::string* finish = text_of(member(choice, "finish_reason"));
    // The finish reason and the usage may come in separate events. An event with an empty choices
    // list and a usage object still gives an item, with counts but no finish reason; a finish
    // reason alone gives one with both counts 0. A usage of null does not count as usage.
    if (finish != nullptr || (usage != nullptr && !usage->is_null())) {
      StreamChunk final_item;
      if (finish != nullptr) final_item.finish_reason = *finish;
      final_item.input_tokens = token_count(member(usage, "prompt_tokens"));
      final_item.output_tokens = token_count(member(usage, "completion_tokens"));
      out.emplace_back(std::move(final_item));
    }
  }
};

// Anthropic spreads the usage over three events; the final item comes with
// "message_stop".
class AnthropicEvents final : public SseEventParser {
  void on_data(const json& value, std::vector<StreamItem>& out) override {
    if (type_is(value, "error")) {
      out.emplace_back(
          TravikError::ai_provider("Anthropic stream error: " + reported_error(value).value_or("unknown error")));
    } else if (type_is(value, "content_block_delta")) {
      if (const std::string* text = text_of(member(member(&value, "delta"), "text"))) {
        out.emplace_back(text_item(*text));
      }
    } else if (type_is(value, "message_start")) {
      const json* input = member(member(member(&value, "message"), "usage"), "input_tokens");
      // A missing or malformed count leaves the stored one as it was, where token_count alone
      // would reset it to 0.
      if (is_non_negative_integer(input)) input_tokens_ = token_count(input);
    } else if (type_is(value, "message_delta")) {
      if (const std::string* stop = text_of(member(member(&value, "delta"), "stop_reason"))) {
        stop_reason_ = *stop;
      }
      const json* output = member(member(&value, "usage"), "output_tokens");
      if (is_non_negative_integer(output)) output_tokens_ = token_count(output);
    } else if (type_is(value, "message_stop")) {
      StreamChunk final_item;
      final_item.finish_reason = stop_reason_;
      final_item.input_tokens = input_tokens_;
      final_item.output_tokens = output_tokens_;
      out.emplace_back(std::move(final_item));
    }
  }

  // Carried from event to event until message_stop. Nothing resets them, so each reply needs a
  // parser of its own.
  std::optional<std::string> stop_reason_;
  std::uint32_t input_tokens_ = 0;
  std::uint32_t output_tokens_ = 0;
};

class GeminiEvents final : public SseEventParser {
  void on_data(const json& value, std::vector<StreamItem>& out) override {
    const json* candidate = first_element(member(&value, "candidates"));
    const json* part = first_element(member(member(candidate, "content"), "parts"));
    const std::string* text = text_of(member(part, "text"));
    // One event can hold both the last text and the finish reason, so the text goes out first.
    if (text != nullptr && !text->empty()) out.emplace_back(text_item(*text));
    const std::string* finish = text_of(member(candidate, "finishReason"));
    if (finish != nullptr && is_final_reason(*finish)) {
      StreamChunk final_item;
      final_item.finish_reason = *finish;
      const json* usage = member(&value, "usageMetadata");
      final_item.input_tokens = token_count(member(usage, "promptTokenCount"));
      final_item.output_tokens = token_count(member(usage, "candidatesTokenCount"));
      out.emplace_back(std::move(final_item));
    }
  }

  // The match is exact and case-sensitive; with any other reason the event can still give its text
  // but no final item.
  static bool is_final_reason(const std::string& reason) {
    static constexpr std::array<std::string_view, 5> kReasons = {"STOP", "OTHER", "SAFETY", "MAX_TOKENS", "RECITATION"};
    for (std::string_view known : kReasons) {
      if (reason == known) return true;
    }
    return false;
  }
};

// Newline-delimited JSON: one object per line.
class OllamaEvents final : public EventParser {
  void parse(std::string_view event, std::vector<StreamItem>& out) override {
    // The event is one whole JSON object without a data prefix, so it is parsed as it stands once
    // trimmed; a blank line gives nothing.
    std::string_view line = trim_unicode_ws(event);
    if (line.empty()) return;
    json value = parse_bounded_json_or_discarded(line);
    if (value.is_discarded()) return;
    // A model that fails after it began writing says so in a line of its own.
    if (auto error = reported_error(value)) {
      out.emplace_back(TravikError::ai_provider("Ollama stream error: " + *error));
      return;
    }
    const std::string* content = text_of(member(member(&value, "message"), "content"));
    if (content != nullptr && !content->empty()) out.emplace_back(text_item(*content));
    const json* done = member(&value, "done");
    // A line with done false gives text alone. With done true, prompt_eval_count 12 and eval_count
    // 30, the final item carries 12 and 30; done must be a JSON boolean, not a string.
    if (done != nullptr && done->is_boolean() && done->get<bool>()) {
      StreamChunk final_item;
      final_item.finish_reason = optional_text(member(&value, "done_reason"));
      final_item.input_tokens = token_count(member(&value, "prompt_eval_count"));
      final_item.output_tokens = token_count(member(&value, "eval_count"));
      out.emplace_back(std::move(final_item));
    }
  }
};

}  // namespace

// Each call makes a new parser. A shared Anthropic one would carry counts and the stop reason from
// one reply into the next.
std::unique_ptr<EventParser> make_gateway_event_parser() { return std::make_unique<GatewayEvents>(); }
std::unique_ptr<EventParser> make_openai_event_parser() { return std::make_unique<OpenAiEvents>(); }
std::unique_ptr<EventParser> make_anthropic_event_parser() { return std::make_unique<AnthropicEvents>(); }
std::unique_ptr<EventParser> make_gemini_event_parser() { return std::make_unique<GeminiEvents>(); }
std::unique_ptr<EventParser> make_ollama_event_parser() { return std::make_unique<OllamaEvents>(); }

}  // namespace travik::ai
