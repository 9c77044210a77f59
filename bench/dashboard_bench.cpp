// Dashboard benchmark: one load of the home screen on the benchmark
// collection (bench_collection.h: 200 decks, 100,000 cards, 1,000,000
// reviews). The application runs the facade's dashboard read on a worker
// thread; only the conversion into the dashboard's records and the deck tree
// run on the main thread, so the second figure is what a load costs the
// window's responsiveness.
//
//   dashboard_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/features/dashboard/deck_list_rows.h"
#include "bench/bench_facade.h"

namespace {

using namespace travik::bench;
using travik::facade::TravikDatabase;
namespace dashboard = travik::features::dashboard;

// The worker's part: decks with counts, stats, the year's heatmap, the
// week's forecast.
void dashboard_data(benchmark::State& state, TravikDatabase& db) {
  size_t decks = 0;
  for (auto _ : state) {
    auto data = must_ffi(db.get_dashboard_data(kUser), "dashboard data");
    decks = data.decks.size();
    benchmark::DoNotOptimize(data);
  }
  state.counters["decks"] = static_cast<double>(decks);
}

// The main thread's part: the records converted field by field and the
// visible tree rows with their subtree totals (sorted by byte order here;
// the application compares names with the user's collation).
void main_thread_apply(benchmark::State& state, TravikDatabase& db) {
  const auto data = must_ffi(db.get_dashboard_data(kUser), "dashboard data");
  const auto order = [](std::string_view a, std::string_view b) { return a.compare(b); };
  for (auto _ : state) {
    std::vector<dashboard::DashboardDeck> decks;
    decks.reserve(data.decks.size());
    for (const auto& d : data.decks) {
      decks.push_back({d.id, d.name, d.description, d.parent_id, d.card_count, d.due_count, d.new_count,
                       d.learning_count, d.est_minutes, d.mastery_pct});
    }
    auto rows = dashboard::visible_deck_rows(decks, {}, order);
    benchmark::DoNotOptimize(rows);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const CollectionFacade opened;
  TravikDatabase& db = *opened.database;
  const auto unit = benchmark::kMillisecond;
  benchmark::RegisterBenchmark("get_dashboard_data/200_decks_100000_cards", dashboard_data, std::ref(db))->Unit(unit);
  benchmark::RegisterBenchmark("main_thread_apply/200_decks", main_thread_apply, std::ref(db))
      ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
