// Readable-text benchmark: a hostile page of unclosed <script> tags (each
// opening tag with no closing one, so every removal pattern scans to the
// end without a match) from 1 to 5 MiB, the reader's largest body. Time
// must grow linearly with size and stay under 1 s at 5 MiB.
//
//   web_text_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>

#include <string>

#include "app/shell/websources/logic/html_text.h"

namespace {

std::string unclosed_scripts(std::size_t bytes) {
  static const std::string part = "<script>var a = 1; <p>Some words between the tags.</p>\n";
  std::string page;
  page.reserve(bytes + part.size());
  while (page.size() < bytes) page += part;
  page.resize(bytes);
  return page;
}

void extract_unclosed_scripts(benchmark::State& state) {
  const std::string page = unclosed_scripts(static_cast<std::size_t>(state.range(0)) * 1024 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(travik::app::readable_text(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
  state.counters["MiB"] = static_cast<double>(state.range(0));
}
BENCHMARK(extract_unclosed_scripts)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
