// Event parsers: each turns one complete event of a streamed reply (an SSE
// event or one NDJSON line) into stream items, by its provider's rules.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/ai/llm_types.h"

namespace travik::ai {

class EventParser {
 public:
  virtual ~EventParser() = default;
  // Appends the items of one event, in order.
  virtual void parse(std::string_view event, std::vector<StreamItem>& out) = 0;
};

std::unique_ptr<EventParser> make_gateway_event_parser();
std::unique_ptr<EventParser> make_openai_event_parser();
std::unique_ptr<EventParser> make_anthropic_event_parser();
std::unique_ptr<EventParser> make_gemini_event_parser();
std::unique_ptr<EventParser> make_ollama_event_parser();

}  // namespace travik::ai
