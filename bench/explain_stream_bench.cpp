// Explanation streaming benchmark: 20 KB of Markdown arriving in 2,000
// fragments, each one re-rendered as the sheet does (the split into prose
// and code, inline Markdown of the prose that changed). The figure that
// matters is the slowest fragment: it must stay well under one 60 Hz
// frame (16 ms).
//
//   explain_stream_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "app/features/explanations/logic/explain_markdown.h"

namespace {

// This thread's CPU time: a busy machine's preemption is not the renderer's.
double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string explanation_of(std::size_t bytes) {
  static const std::string part =
      "The **mitochondrion** makes *ATP*; see [the notes](https://example.org/notes) and `ATP synthase`.\n"
      "A second line of the same paragraph with ~~old~~ details.\n\n"
      "```python\nfor card in deck:\n    print(card.front)\n```\n\n";
  std::string text;
  while (text.size() < bytes) text += part;
  text.resize(bytes);
  return text;
}

void stream_explanation(benchmark::State& state) {
  const std::string text = explanation_of(20 * 1024);
  const std::size_t fragments = static_cast<std::size_t>(state.range(0));
  const std::size_t step = (text.size() + fragments - 1) / fragments;
  double slowest_ms = 0;
  for (auto _ : state) {
    travik::explanations::MarkdownRenderer renderer;
    for (std::size_t end = step; end < text.size() + step; end += step) {
      const double started = thread_cpu_ms();
      benchmark::DoNotOptimize(renderer.render(std::string_view(text).substr(0, std::min(end, text.size()))));
      slowest_ms = std::max(slowest_ms, thread_cpu_ms() - started);
    }
  }
  state.counters["slowest_fragment_ms"] = slowest_ms;
  state.counters["fragments"] = static_cast<double>(fragments);
}
BENCHMARK(stream_explanation)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
