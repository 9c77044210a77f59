// libFuzzer target for the stream framing and the model-answer parsers.
// The first input byte picks the provider framing and the chunk size; the
// rest is the body, handed over in chunks of that size. The same bytes are
// also read as a model answer by every answer parser, and as a document for
// the JSON depth limit: the linear scan must agree with the parsed depth.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ai/card_prompts.h"
#include "core/ai/framed_stream.h"
#include "core/ai/gateway_client.h"
#include "core/ai/kb_index.h"
#include "core/ai/remediation.h"
#include "core/ai/untrusted.h"
#include "core/store/types/bounded_json.h"

namespace {

using namespace travik::ai;

class ChunkedBody final : public BodySource {
 public:
  ChunkedBody(std::string_view body, std::size_t chunk) : body_(body), chunk_(chunk) {}
  BodyEvent next() override {
    if (position_ >= body_.size()) return BodyEvent::end();
    std::string piece(body_.substr(position_, chunk_));
    position_ += piece.size();
    return BodyEvent::bytes(std::move(piece));
  }

 private:
  std::string_view body_;
  std::size_t chunk_;
  std::size_t position_ = 0;
};

void frame(std::uint8_t selector, std::string_view body) {
  const std::size_t chunk = 1 + (selector >> 3);
  StreamFraming framing;
  std::unique_ptr<EventParser> parser;
  switch (selector % 5) {
    case 0:
      framing = gateway_framing();
      parser = make_gateway_event_parser();
      break;
    case 1:
      framing = openai_framing();
      parser = make_openai_event_parser();
      break;
    case 2:
      framing = anthropic_framing();
      parser = make_anthropic_event_parser();
      break;
    case 3:
      framing = gemini_framing();
      parser = make_gemini_event_parser();
      break;
    default:
      framing = ollama_framing();
      parser = make_ollama_event_parser();
      break;
  }
  FramedStream stream(std::move(framing), std::move(parser), std::make_unique<ChunkedBody>(body, chunk));
  std::size_t text_bytes = 0;
  while (auto item = stream.next()) {
    if (const auto* piece = std::get_if<StreamChunk>(&*item)) text_bytes += piece->delta.size();
  }
  if (text_bytes > body.size()) __builtin_trap();  // text only ever comes from the body
}

// The scan refuses exactly the documents that nest past the limit, and
// whatever it lets through can be written back.
void check_depth_limit(std::string_view text) {
  const bool refused = travik::json_nests_too_deep(text);
  auto bounded = travik::parse_bounded_json(text);
  if (bounded) {
    if (refused || travik::json_depth(*bounded) > travik::kJsonDepthLimit) __builtin_trap();
    if (!travik::dump_bounded_json(*bounded, -1, nlohmann::json::error_handler_t::replace)) __builtin_trap();
    return;
  }
  if (!refused) return;
  // Inputs are small here, so the library may parse a refused document
  // itself: when it is valid JSON it must really nest past the limit.
  nlohmann::json unbounded = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (!unbounded.is_discarded() && travik::json_depth(unbounded) <= travik::kJsonDepthLimit) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  frame(data[0], body);
  (void)parse_card_plan(body);
  (void)parse_card_response(body);
  (void)parse_remediation_response(body);
  (void)parse_kb_index_response(body);
  (void)parse_gateway_response(body);
  (void)extract_fenced_json(body);
  check_depth_limit(body);
  return 0;
}
