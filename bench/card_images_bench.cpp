// Image-presence benchmark: the staging area counts the selected drafts
// without a picture each time it is rebuilt, and the illustrate pass picks
// its drafts by the same rule. 1,000 drafts of mixed kinds (a Markdown
// media image, an attached picture with its credit, a web image, none)
// must be counted in under 5 ms.
//
//   card_images_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/shell/websources/logic/card_images.h"

namespace {

struct Draft {
  std::string front;
  std::string back;
};

std::vector<Draft> drafts(std::size_t count) {
  const std::string prose = "The mitochondrion is the site of aerobic respiration in most cells of the body. ";
  std::vector<Draft> out;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0: out.push_back({"What is organelle " + n + "?", prose + "![cell](/media/cell%20" + n + ".png)"}); break;
      case 1:
        out.push_back({"Where is " + n + "?", prose + "<br><img src=\"/media/" + n +
                                                  ".png\" alt=\"Cell\"><br><small>Image: "
                                                  "A \u00B7 Wikimedia Commons \u00B7 CC0</small>"});
        break;
      case 2: out.push_back({"Name " + n, prose + "<img src=\"https://example.org/" + n + ".png\">"}); break;
      default: out.push_back({"Explain " + n + " " + prose, prose + prose}); break;
    }
  }
  return out;
}

void count_drafts_without_image(benchmark::State& state) {
  const auto staged = drafts(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    int lacking = 0;
    for (const auto& d : staged) lacking += travik::app::has_local_image(d.front, d.back) ? 0 : 1;
    benchmark::DoNotOptimize(lacking);
  }
  state.counters["drafts"] = static_cast<double>(state.range(0));
}
BENCHMARK(count_drafts_without_image)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
