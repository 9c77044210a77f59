// Explanation streaming benchmark: an answer arriving in small fragments,
// each one handed to the sheet's Markdown blocks as the sheet does
// (StreamingMarkdown: the closed pieces are kept, the open last piece is
// parsed again). Two sizes, 20 KB and the 256 KiB an answer may reach: the
// work per fragment must not grow with the answer (the total grows in
// proportion to the length), and the slowest fragment must stay well under
// one 60 Hz frame (16 ms).
//
//   explain_stream_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "app/ui/markdown/streaming_markdown.h"

namespace {

// This thread's CPU time: a busy machine's preemption is not the renderer's.
double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string explanation_of(std::size_t bytes) {
  static const std::string part =
      "## The mitochondrion\n\n"
      "The **mitochondrion** makes *ATP*; see [the notes](https://example.org/notes) and `ATP synthase`.\n"
      "A second line of the same paragraph with ~~old~~ details.\n\n"
      "- one point\n- another point\n\n| Part | Role |\n|---|---|\n| Matrix | fluid |\n\n"
      "```python\nfor card in deck:\n    print(card.front)\n```\n\n";
  std::string text;
  while (text.size() < bytes) text += part;
  text.resize(bytes);
  return text;
}

// range(0): the answer's size in KiB; fragments of 10 bytes.
void stream_explanation(benchmark::State& state) {
  const std::string text = explanation_of(static_cast<std::size_t>(state.range(0)) * 1024);
  constexpr std::size_t kFragment = 10;
  double slowest_ms = 0;
  std::size_t parsed = 0;
  for (auto _ : state) {
    travik::ui::StreamingMarkdown markdown;
    for (std::size_t at = 0; at < text.size(); at += kFragment) {
      const double started = thread_cpu_ms();
      markdown.append(std::string_view(text).substr(at, kFragment));
      benchmark::DoNotOptimize(markdown.open());
      slowest_ms = std::max(slowest_ms, thread_cpu_ms() - started);
    }
    parsed = markdown.parsed_bytes();
  }
  state.counters["slowest_fragment_ms"] = slowest_ms;
  state.counters["parsed_per_byte"] = static_cast<double>(parsed) / static_cast<double>(text.size());
}
BENCHMARK(stream_explanation)->Arg(20)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
