// Mascot refresh benchmark: what MascotViewModel::refresh asks the core on
// its worker, get_mascot_state_v2 (six reads: stats, freeze, display name,
// last deck, ten newest ratings, again count), and the worn items it loads
// after, on the benchmark collection (bench_collection.h: 100,000 cards,
// 1,000,000 reviews).
//
//   mascot_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <string>

#include "bench/bench_facade.h"

namespace {

using namespace travik::bench;
using travik::facade::FfiMascotContext;
using travik::facade::TravikDatabase;

void mascot_state(benchmark::State& state, TravikDatabase& db, const char* surface) {
  FfiMascotContext context;
  context.user_id = kUser;
  context.hour = 10;
  context.today = kToday;
  context.current_surface = surface;
  std::string mood;
  for (auto _ : state) {
    auto answer = must_ffi(db.get_mascot_state_v2(context), "mascot state");
    mood = answer.mood;
    benchmark::DoNotOptimize(answer);
  }
  state.SetLabel(mood);
}

void equipped_items(benchmark::State& state, TravikDatabase& db) {
  for (auto _ : state) {
    auto items = must_ffi(db.get_equipped_items(kUser), "equipped items");
    benchmark::DoNotOptimize(items);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const CollectionFacade opened;
  TravikDatabase& db = *opened.database;

  const auto unit = benchmark::kMicrosecond;
  benchmark::RegisterBenchmark("mascot_refresh/100000_cards/dashboard", mascot_state, std::ref(db), "dashboard")
      ->Unit(unit);
  benchmark::RegisterBenchmark("mascot_refresh/100000_cards/review", mascot_state, std::ref(db), "review")->Unit(unit);
  benchmark::RegisterBenchmark("mascot_equipped_items", equipped_items, std::ref(db))->Unit(unit);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
