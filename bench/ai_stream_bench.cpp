// Streamed-reply decoding: framing throughput over a 10 MB server-sent-event
// stream, and the time from the first received byte to the first text item.
// Run a Release build: ./ai_stream_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/ai/framed_stream.h"

namespace {

using travik::ai::BodyEvent;
using travik::ai::BodySource;
using travik::ai::EventParser;
using travik::ai::FramedStream;
using travik::ai::StreamItem;

// A lower bound: whole events are appended until the body reaches 10,485,760 bytes, so it may run
// over by less than one event.
constexpr std::size_t kStreamBytes = 10 * 1024 * 1024;
constexpr std::size_t kNetworkChunk = 16 * 1024;

// Replays prepared network chunks.
class ReplayBody final : public BodySource {
 public:
  // Keeps a reference, so the chunks must outlive the stream that owns this body. They are never
  // changed, which lets each iteration replay the same vector from the start.
  explicit ReplayBody(const std::vector<std::string>& chunks) : chunks_(chunks) {}
  BodyEvent next() override {
    if (next_ == chunks_.size()) return BodyEvent::end();
    return BodyEvent::bytes(chunks_[next_++]);
  }

 private:
  const std::vector<std::string>& chunks_;
  std::size_t next_ = 0;
};

// Counts events without reading them: the cost of framing alone.
class CountingParser final : public EventParser {
 public:
  void parse(std::string_view, std::vector<StreamItem>&) override { ++events; }
  std::size_t events = 0;
};

// The blank line at the end closes the event. The two escaped bytes are one UTF-8 character, so a
// chunk boundary can fall inside a character as well as inside an event.
std::string openai_event(std::size_t i) {
  return "data: {\"id\":\"chatcmpl-1\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":{"
         "\"content\":\"token " +
         std::to_string(i) + " caf\xC3\xA9 \"}}]}\n\n";
}

// Built once, on the first call, and shared by the benchmarks; the reference stays valid until the
// program ends.
const std::string& ten_megabyte_stream() {
  static const std::string body = [] {
    std::string text;
    for (std::size_t i = 0; text.size() < kStreamBytes; ++i) text += openai_event(i);
    return text;
  }();
  return body;
}

// Cuts by size alone, without regard to events. A body of 40,000 bytes gives chunks of 16,384,
// 16,384 and 7,232, as substr stops at the end.
std::vector<std::string> network_chunks(const std::string& body) {
  std::vector<std::string> chunks;
  for (std::size_t start = 0; start < body.size(); start += kNetworkChunk)
    chunks.push_back(body.substr(start, kNetworkChunk));
  return chunks;
}

void BM_FramingOnly(benchmark::State& state) {
  const std::vector<std::string> chunks = network_chunks(ten_megabyte_stream());
  for (auto _ : state) {
    // The stream takes ownership of its parser and body and is read to its end, so each iteration
    // needs new ones.
    auto parser = std::make_unique<CountingParser>();
    FramedStream stream(travik::ai::openai_framing(), std::move(parser), std::make_unique<ReplayBody>(chunks));
    while (stream.next()) {
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ten_megabyte_stream().size());
}
BENCHMARK(BM_FramingOnly)->Unit(benchmark::kMillisecond);

// Same input and framing as BM_FramingOnly, so the difference between the two is roughly the cost
// of decoding the events into items.
void BM_FramingAndOpenAiEvents(benchmark::State& state) {
  const std::vector<std::string> chunks = network_chunks(ten_megabyte_stream());
  std::size_t items = 0;
  for (auto _ : state) {
    FramedStream stream(travik::ai::openai_framing(), travik::ai::make_openai_event_parser(),
                        std::make_unique<ReplayBody>(chunks));
    while (auto item = stream.next()) ++items;
  }
  benchmark::DoNotOptimize(items);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ten_megabyte_stream().size());
}
BENCHMARK(BM_FramingAndOpenAiEvents)->Unit(benchmark::kMillisecond);

// From handing over the first network chunk to receiving the first text item.
void BM_FirstByteToFirstItem(benchmark::State& state) {
  // One complete event in one chunk, so the first item needs no further input.
  const std::vector<std::string> chunks = {openai_event(0)};
  for (auto _ : state) {
    // Building the stream, its parser and its body is part of the measured time.
    FramedStream stream(travik::ai::openai_framing(), travik::ai::make_openai_event_parser(),
                        std::make_unique<ReplayBody>(chunks));
    auto item = stream.next();
    benchmark::DoNotOptimize(item);
  }
}
BENCHMARK(BM_FirstByteToFirstItem)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
