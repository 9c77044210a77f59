// Statistics benchmark: one load of the statistics screen on the benchmark
// collection (bench_collection.h: 200 decks, 100,000 cards, 1,000,000
// reviews) for the ranges 7D, 1Y and All. The application gathers every
// read and builds the lists QML reads on a worker thread (the first
// figure); the second is the lists' share of it for the longest range.
//
//   statistics_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/features/insights/facade_stats_core.h"
#include "app/features/insights/stats_published.h"
#include "app/features/insights/stats_range.h"
#include "bench/bench_collection.h"
#include "core/facade/travik_database.h"

namespace {

using namespace travik::bench;
using travik::facade::TravikDatabase;
namespace insights = travik::features::insights;

insights::PreparedStats must_prepare(insights::StatsCore& core, int days) {
  auto prepared = insights::prepare_stats(core, kUser, std::nullopt, days, insights::parse_day(kToday).value());
  if (!prepared) die("statistics: " + prepared.error());
  return std::move(*prepared);
}

// The worker's part: every read of one load, fronts stripped, the heatmap's
// counts and the published lists built.
void worker_load(benchmark::State& state, insights::StatsCore& core, int days) {
  int64_t reviews = 0;
  for (auto _ : state) {
    auto prepared = must_prepare(core, days);
    reviews = prepared.snapshot.totals.total_reviews;
    benchmark::DoNotOptimize(prepared);
  }
  state.counters["reviews"] = static_cast<double>(reviews);
}

// The published lists of the longest range, built from its snapshot.
void published_lists(benchmark::State& state, insights::StatsCore& core) {
  const auto snapshot = must_prepare(core, 0).snapshot;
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
  auto opened =
      TravikDatabase::open(file.path(), (std::filesystem::path(file.path()).parent_path() / "media").string());
  if (!opened) die("open: " + opened.error().display());
  std::shared_ptr<TravikDatabase> db = *opened;
  insights::FacadeStatsCore core([db] { return db; });
  const auto unit = benchmark::kMillisecond;
  for (auto [name, days] : {std::pair{"7D", 7}, std::pair{"1Y", 365}, std::pair{"All", 0}}) {
    benchmark::RegisterBenchmark(fmt::format("statistics_load/{}", name).c_str(), worker_load, std::ref(core), days)
        ->Unit(unit);
  }
  benchmark::RegisterBenchmark("published_lists/All", published_lists, std::ref(core))->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
