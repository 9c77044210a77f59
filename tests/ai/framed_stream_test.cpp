/*
 * Drives FramedStream with scripted bodies and compares the items it yields. Arriving bytes are
 * buffered and cut into events by the provider's framing, each whole event goes to that provider's
 * parser, and the parser may give no item, one or several. The early tests cover what is common to
 * the providers: chunk borders, line ends, broken events, transport errors, the buffer limit and
 * how a body may end. The later ones pin down how each provider's JSON becomes text, finish
 * reasons and token counts.
 */
#include "core/ai/framed_stream.h"

#include <gtest/gtest.h>

#include "tests/ai/stream_test_util.h"

namespace travik::ai {
namespace {

using testing::byte_chunks;
using testing::drain;
using testing::error_text;
using testing::ScriptedBody;
using testing::text;

// Pairs a framing with the parser that belongs to it. Both are held as factory functions, so every
// run starts with a fresh parser and nothing remembered from an earlier stream.
struct ProviderRow {
  const char* name;
  StreamFraming (*framing)();
  std::unique_ptr<EventParser> (*parser)();
};

const ProviderRow kGateway{"gateway", gateway_framing, make_gateway_event_parser};
const ProviderRow kOpenAi{"openai", openai_framing, make_openai_event_parser};
const ProviderRow kAnthropic{"anthropic", anthropic_framing, make_anthropic_event_parser};
const ProviderRow kGemini{"gemini", gemini_framing, make_gemini_event_parser};
const ProviderRow kOllama{"ollama", ollama_framing, make_ollama_event_parser};

// The blank line is what completes the event; without it the stream would count the event as cut
// off.
std::string sse_line(const std::string& json) { return "data: " + json + "\n\n"; }

// Reads the stream to its end. Errors come back as items in the same list, so their place among
// the text can be checked.
std::vector<StreamItem> run(const ProviderRow& row, std::vector<BodyEvent> events) {
  FramedStream stream(row.framing(), row.parser(), std::make_unique<ScriptedBody>(std::move(events)));
  return drain(stream);
}

// Each string arrives as a separate piece of the body, so the caller decides where the reads are
// cut.
std::vector<StreamItem> run_chunks(const ProviderRow& row, std::vector<std::string> chunks) {
  return run(row, byte_chunks(chunks));
}

// The text keeps its default, and whole chunks are compared, so a final item that also carried
// text would fail the test.
StreamChunk final_item(std::optional<std::string> reason, std::uint32_t input, std::uint32_t output) {
  StreamChunk chunk;
  chunk.finish_reason = std::move(reason);
  chunk.input_tokens = input;
  chunk.output_tokens = output;
  return chunk;
}

TEST(FramedStream, EventSplitInsideTwoByteCharacterYieldsOneWholeItem) {
  const std::string event = "data: {\"type\":\"chunk\",\"text\":\"caf\xC3\xA9!\"}\n\n";
  // One past the first byte of the character, so the second chunk ends with C3 and the third
  // starts with A9. The cut at 10 falls inside the word type.
  const std::size_t inside = event.find('\xC3') + 1;
  auto items = run_chunks(kGateway, {event.substr(0, 10), event.substr(10, inside - 10), event.substr(inside)});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(std::get<StreamChunk>(items[0]), text("caf\xC3\xA9!"));
}

TEST(FramedStream, CrLfAndLoneCrLineEndsAreUnderstood) {
  // The mixed forms matter because a CR may be a line end by itself or the first half of a CR LF,
  // and at the end of a chunk the reader can't yet tell which.
  for (const std::string& ending : {std::string("\r\n\r\n"), std::string("\r\r"), std::string("\r\n\n")}) {
    const std::string body = "event: x\r\ndata: {\"type\":\"chunk\",\"text\":\"a\"}" + ending +
                             "data: {\"type\":\"chunk\",\"text\":\"b\"}" + ending;
    // Cut between the CR and the LF of a line end, too.
    for (std::size_t cut = 1; cut < body.size(); ++cut) {
      // Each position in the body is tried as the border between two chunks, and the result must
      // be the same two items.
      auto items = run_chunks(kGateway, {body.substr(0, cut), body.substr(cut)});
      ASSERT_EQ(items.size(), 2u) << "cut at " << cut;
      EXPECT_EQ(std::get<StreamChunk>(items[1]), text("b"));
    }
  }
}

TEST(FramedStream, IgnoredLinesAndDoneMarker) {
  // Only the last event gives an item. The first has no space after data: and is passed over,
  // [DONE] does not end the stream, and the text that isn't JSON is dropped without an error.
  auto items = run_chunks(kOpenAi, {": comment\nevent: delta\ndata:{\"choices\":[{\"delta\":{\"content\":\"x\"}}]}\n\n"
                                    "data: [DONE]\n\n"
                                    "data: not json\n\n"
                                    "data: {\"choices\":[{\"delta\":{\"content\":\"after\"}}]}\n\n"});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(std::get<StreamChunk>(items[0]), text("after"));
}

// A body closed in the middle of an event is an answer cut off: its last
// event is not parsed, and the stream says so instead of ending quietly.
TEST(FramedStream, PartialLastEventIsReported) {
  // The second event has its line end but not the blank line that would complete it.
  auto sse = run_chunks(kOpenAi, {"data: {\"choices\":[{\"delta\":{\"content\":\"kept\"}}]}\n\n"
                                  "data: {\"choices\":[{\"delta\":{\"content\":\"lost\"}}]}\n"});
  ASSERT_EQ(sse.size(), 2u);
  EXPECT_EQ(std::get<StreamChunk>(sse[0]), text("kept"));
  EXPECT_EQ(error_text(sse[1]), "OpenAI stream ended inside an event");

  // Here an event is one line, so the missing last newline alone makes it incomplete, although its
  // JSON is whole.
  auto ndjson = run_chunks(kOllama, {"{\"message\":{\"content\":\"kept\"}}\n{\"message\":{\"content\":\"lost\"}}"});
  ASSERT_EQ(ndjson.size(), 2u);
  EXPECT_EQ(std::get<StreamChunk>(ndjson[0]), text("kept"));
  EXPECT_EQ(error_text(ndjson[1]), "Ollama stream ended inside an event");
}

// How a body may end, and the error item (if any) that closes the stream.
TEST(FramedStream, EndingsThatAreNotAnAnswerAreReported) {
  struct Case {
    const char* name;
    const ProviderRow* row;
    std::vector<BodyEvent> body;
    std::size_t items;       // items before the last one
    const char* last_error;  // the last item's text; nullptr: no error at the end
  };
  const std::string openai_text = "data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\n\n";
  // Two messages are told apart. Whole events that yield nothing end in "without an answer"; bytes
  // left over from an unfinished event end in "inside an event". White space left over counts as
  // neither.
  Case cases[] = {
      {"empty body", &kGateway, {}, 0, "Gateway stream ended without an answer"},
      {"only invalid events", &kOpenAi,
       byte_chunks({"data: not json\n\ndata: {\"choices\":[{\"delta\":{\"content\":\"\xFF\"}}]}\n\n"}), 0,
       "OpenAI stream ended without an answer"},
      {"only events without an item", &kAnthropic, byte_chunks({"event: ping\ndata: {\"type\":\"ping\"}\n\n"}), 0,
       "Anthropic stream ended without an answer"},
      {"cut before any item", &kGemini, byte_chunks({"data: {\"candidates\":[{\"con"}), 0,
       "Gemini stream ended inside an event"},
      {"white space after the last event", &kOpenAi, byte_chunks({openai_text, "\r\n \n"}), 1, nullptr},
      {"a transport error says enough",
       &kOpenAi,
       {BodyEvent::bytes(openai_text + "data: {\"cho"), BodyEvent::transport_error("timed out")},
       1,
       "OpenAI stream byte error: timed out"},
  };
  for (Case& c : cases) {
    auto items = run(*c.row, std::move(c.body));
    // The row with the transport error expects 1 + 1 = 2 items: the half event left in the buffer
    // must not add a second error.
    ASSERT_EQ(items.size(), c.items + (c.last_error ? 1 : 0)) << c.name;
    if (c.last_error) {
      EXPECT_EQ(error_text(items.back()), c.last_error) << c.name;
    }
  }
}

TEST(FramedStream, InvalidUtf8EventIsDroppedAndTheStreamGoesOn) {
  // The byte FF can't occur in UTF-8. Just that line is lost, with no error item, and the next
  // line is read as usual.
  auto items = run_chunks(kOllama, {"{\"message\":{\"content\":\"bad \xFF\"}}\n{\"message\":{\"content\":\"ok\"}}\n"});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(std::get<StreamChunk>(items[0]), text("ok"));
}

TEST(FramedStream, TransportErrorBecomesAnItemAndKeepsTheBuffer) {
  const std::string event = "data: {\"type\":\"chunk\",\"text\":\"whole\"}\n\n";
  // The first piece ends inside the word type. The error is reported at once, yet those 12 bytes
  // stay in the buffer and are joined to the rest when it arrives.
  auto items = run(kGateway, {BodyEvent::bytes(event.substr(0, 12)), BodyEvent::transport_error("connection reset"),
                              BodyEvent::bytes(event.substr(12))});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(error_text(items[0]), "Gateway stream byte error: connection reset");
  EXPECT_EQ(std::get<StreamChunk>(items[1]), text("whole"));
}

TEST(FramedStream, BufferLimitIsExactAndOverflowEmptiesTheBuffer) {
  // One row is framed by lines and the other by blank lines, so the limit is checked for both ways
  // of cutting events.
  for (const ProviderRow* row : {&kOllama, &kOpenAi}) {
    const std::string full(kStreamBufferLimit, 'x');
    auto at_limit = run_chunks(*row, {full});
    ASSERT_EQ(at_limit.size(), 1u) << row->name;  // no overflow; the body merely ended inside the event
    EXPECT_EQ(error_text(at_limit[0]), row->framing().cut_short_text);

    // The limit itself still fits, and the one extra byte goes over it. The third chunk begins
    // with line ends so that the good event starts on a line of its own.
    auto over =
        run_chunks(*row, {full, "x",
                          row == &kOllama ? "\n{\"message\":{\"content\":\"next\"}}\n"
                                          : "\n\ndata: {\"choices\":[{\"delta\":{\"content\":\"next\"}}]}\n\n"});
    ASSERT_EQ(over.size(), 2u) << row->name;
    EXPECT_EQ(error_text(over[0]), row->framing().overflow_text);
    // The buffer was emptied: what follows is read afresh.
    EXPECT_EQ(std::get<StreamChunk>(over[1]), text("next"));
  }
  EXPECT_EQ(kOllama.framing().overflow_text, "Ollama stream exceeded buffer limit (malformed stream)");
}

TEST(FramedStream, GatewayRules) {
  // Five events give four items. Empty text is kept but the number 7 is not taken as text. Counts
  // that aren't whole and non-negative, here -1 and 3.5, become 0, while the cost may be negative.
  // An error that isn't a string gets a general text.
  auto items = run_chunks(
      kGateway, {sse_line("{\"type\":\"chunk\",\"text\":\"\"}") + sse_line("{\"type\":\"chunk\",\"text\":7}") +
                 sse_line("{\"type\":\"usage\",\"finish_reason\":\"stop\",\"input_tokens\":-1,\"output_tokens\":3.5,"
                          "\"est_usd_cents\":-2,\"model\":\"m1\"}") +
                 sse_line("{\"type\":\"error\",\"error\":\"quota\"}") + sse_line("{\"type\":\"error\",\"error\":5}")});
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(std::get<StreamChunk>(items[0]), text(""));
  StreamChunk usage = final_item("stop", 0, 0);
  usage.est_usd_cents = -2;
  usage.model = "m1";
  EXPECT_EQ(std::get<StreamChunk>(items[1]), usage);
  EXPECT_EQ(error_text(items[2]), "Gateway stream error: quota");
  EXPECT_EQ(error_text(items[3]), "Gateway stream error: Upstream provider error");
}

TEST(FramedStream, OpenAiRules) {
  // Empty content gives no item. Content together with a finish reason gives two, the text first.
  // Usage comes in an event without choices and becomes an item with counts and no reason; null
  // usage gives nothing.
  auto items =
      run_chunks(kOpenAi, {sse_line("{\"choices\":[{\"delta\":{\"content\":\"\"}}]}") +
                           sse_line("{\"choices\":[{\"delta\":{\"content\":\"end\"},\"finish_reason\":\"stop\"}]}") +
                           sse_line("{\"choices\":[],\"usage\":{\"prompt_tokens\":12,\"completion_tokens\":30}}") +
                           sse_line("{\"choices\":[],\"usage\":null}")});
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(std::get<StreamChunk>(items[0]), text("end"));
  EXPECT_EQ(std::get<StreamChunk>(items[1]), final_item("stop", 0, 0));
  EXPECT_EQ(std::get<StreamChunk>(items[2]), final_item(std::nullopt, 12, 30));
}

TEST(FramedStream, AnthropicRulesCarryUsageToTheStop) {
  // The final item joins values from different events: 12 input tokens from message_start, 30
  // output tokens and the reason from message_delta. The parser therefore has to keep state
  // between events, and a ping must not disturb it.
  auto items = run_chunks(
      kAnthropic,
      {"event: message_start\n" +
       sse_line("{\"type\":\"message_start\",\"message\":{\"usage\":{\"input_tokens\":12}}}") +
       sse_line("{\"type\":\"content_block_delta\",\"delta\":{\"text\":\"Hel\"}}") +
       sse_line("{\"type\":\"content_block_delta\",\"delta\":{\"text\":\"lo\"}}") + sse_line("{\"type\":\"ping\"}") +
       sse_line(
           "{\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"end_turn\"},\"usage\":{\"output_tokens\":30}}") +
       sse_line("{\"type\":\"message_stop\"}")});
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(std::get<StreamChunk>(items[0]), text("Hel"));
  EXPECT_EQ(std::get<StreamChunk>(items[1]), text("lo"));
  EXPECT_EQ(std::get<StreamChunk>(items[2]), final_item("end_turn", 12, 30));
}

TEST(FramedStream, GeminiRules) {
  // The first event holds text and an ending, so it gives two items. BLOCKLIST yields only its
  // text, with no finish reason passed on, and the string "null" is not taken as a reason either.
  auto items = run_chunks(
      kGemini,
      {sse_line("{\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"Hi\"}]},\"finishReason\":\"STOP\"}],"
                "\"usageMetadata\":{\"promptTokenCount\":4,\"candidatesTokenCount\":6}}") +
       sse_line("{\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"more\"}]},\"finishReason\":\"BLOCKLIST\"}]}") +
       sse_line("{\"candidates\":[{\"finishReason\":\"null\"}]}")});
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(std::get<StreamChunk>(items[0]), text("Hi"));
  EXPECT_EQ(std::get<StreamChunk>(items[1]), final_item("STOP", 4, 6));
  EXPECT_EQ(std::get<StreamChunk>(items[2]), text("more"));
}

TEST(FramedStream, OllamaRules) {
  // Spaces around a line and empty lines are ignored. The last line carries both text and done, so
  // it gives a text item followed by the final one. 4294967297 is 2^32 + 1, which leaves 1.
  auto items = run_chunks(kOllama, {"  {\"message\":{\"content\":\"a\"},\"done\":false}  \n\n"
                                    "{\"message\":{\"content\":\"b\"},\"done\":true,\"done_reason\":\"stop\","
                                    "\"prompt_eval_count\":5,\"eval_count\":4294967297}\n"});
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(std::get<StreamChunk>(items[0]), text("a"));
  EXPECT_EQ(std::get<StreamChunk>(items[1]), text("b"));
  EXPECT_EQ(std::get<StreamChunk>(items[2]), final_item("stop", 5, 1));  // counts are taken modulo 2^32
}

TEST(FramedStream, OllamaLinesMayEndInCarriageReturns) {
  // With the lone CR the body ends in a CR that no LF can follow any more; it must still close the
  // last line instead of being reported as cut short. The absent reason and prompt count come out
  // as no reason and 0.
  for (const char* ending : {"\r", "\r\n"}) {
    const std::string body = std::string("{\"message\":{\"content\":\"a\"}}") + ending +
                             "{\"message\":{\"content\":\"b\"},\"done\":true,\"eval_count\":2}" + ending;
    auto items = run_chunks(kOllama, {body});
    ASSERT_EQ(items.size(), 3u) << ::testing::PrintToString(ending);
    EXPECT_EQ(std::get<StreamChunk>(items[0]), text("a"));
    EXPECT_EQ(std::get<StreamChunk>(items[1]), text("b"));
    EXPECT_EQ(std::get<StreamChunk>(items[2]), final_item(std::nullopt, 0, 2));
  }
}

TEST(FramedStream, CancelEndsTheStreamAtOnce) {
  FramedStream stream(ollama_framing(), make_ollama_event_parser(),
                      std::make_unique<ScriptedBody>(byte_chunks({"{\"message\":{\"content\":\"a\"}}\n"})));
  // Cancelled before the first read, the stream gives neither the line that was ready nor an error
  // item.
  stream.cancel();
  EXPECT_FALSE(stream.next().has_value());
}

}  // namespace
}  // namespace travik::ai
