// Statistics benchmark: one load of the statistics screen on the benchmark
// collection (bench_collection.h: 200 decks, 100,000 cards, 1,000,000
// reviews) for the ranges 7D, 1Y and All. The application gathers every
// read on a worker thread; the main thread only turns the snapshot into the
// lists QML reads, the second figure.
//
//   statistics_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/features/insights/facade_stats_core.h"
#include "app/features/insights/stats_loading.h"
#include "app/features/insights/stats_published.h"
#include "app/features/insights/stats_range.h"
#include "bench/bench_collection.h"
#include "core/facade/travik_database.h"

namespace {

using namespace travik::bench;
using travik::facade::TravikDatabase;
namespace insights = travik::features::insights;

insights::StatsSnapshot must_gather(insights::StatsCore& core, int days) {
  auto snapshot = insights::gather_stats(core, kUser, std::nullopt, days, insights::parse_day(kToday).value());
  if (!snapshot) die("statistics: " + snapshot.error());
  return std::move(*snapshot);
}

// The worker's part: every read of one load, fronts stripped and the
// heatmap's counts built.
void worker_load(benchmark::State& state, insights::StatsCore& core, int days) {
  int64_t reviews = 0;
  for (auto _ : state) {
    auto snapshot = must_gather(core, days);
    reviews = snapshot.totals.total_reviews;
    benchmark::DoNotOptimize(snapshot);
  }
  state.counters["reviews"] = static_cast<double>(reviews);
}

// The main thread's part: the published lists of the longest range.
void main_thread_apply(benchmark::State& state, insights::StatsCore& core) {
  const auto snapshot = must_gather(core, 0);
  for (auto _ : state) {
    auto lists = insights::published_stats(snapshot);
    benchmark::DoNotOptimize(lists);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // TRAVIK_STORE_BENCH_DB=<path> keeps the collection in that file for reuse.
  CollectionFile file;
  auto opened = TravikDatabase::open(file.path(), (std::filesystem::path(file.path()).parent_path() / "media").string());
  if (!opened) die("open: " + opened.error().display());
  std::shared_ptr<TravikDatabase> db = *opened;
  insights::FacadeStatsCore core([db] { return db; });
  const auto unit = benchmark::kMillisecond;
  for (auto [name, days] : {std::pair{"7D", 7}, std::pair{"1Y", 365}, std::pair{"All", 0}}) {
    benchmark::RegisterBenchmark(fmt::format("statistics_load/{}", name).c_str(), worker_load, std::ref(core), days)
        ->Unit(unit);
  }
  benchmark::RegisterBenchmark("main_thread_apply/All", main_thread_apply, std::ref(core))
      ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
