// Insights benchmark: the overview tiles' load (index status, topic and
// question-type statistics, the three hardest formula cards) and the week's
// retention forecast on the benchmark collection (bench_collection.h: 200
// decks, 100,000 cards, 1,000,000 reviews), with the knowledge index as a
// finished labelling run leaves it (every card under one of 40 topics, four
// question types, one card in ten with a formula). Both run on a worker in
// the application.
//
//   insights_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/features/insights/facade_insights_core.h"
#include "app/features/insights/insights_loading.h"
#include "bench/bench_collection.h"
#include "core/facade/travik_database.h"

namespace {

using namespace travik::bench;
using travik::facade::TravikDatabase;
namespace insights = travik::features::insights;

void run_sql(TravikDatabase& db, const std::string& sql) {
  auto done = db.with_store([&](travik::store::Connection conn) {
    must(conn.execute_batch(sql), sql.c_str());
    return travik::facade::FfiResult<bool>(true);
  });
  if (!done) die(sql + ": " + done.error().display());
}

void fill_index(TravikDatabase& db) {
  run_sql(db, "DELETE FROM card_index");
  run_sql(db, fmt::format("INSERT INTO card_index (card_id, user_id, topic, question_type, has_formula) "
                          "SELECT c.id, '{}', 'Subject ' || (c.rowid % 8) || ' > Topic ' || (c.rowid % 5), "
                          "CASE c.rowid % 4 WHEN 0 THEN 'recall' WHEN 1 THEN 'definition' "
                          "WHEN 2 THEN 'application' ELSE 'fill in the blank' END, c.rowid % 10 = 0 FROM cards c",
                          kUser));
}

void tile_load(benchmark::State& state, insights::InsightsCore& core) {
  size_t topics = 0;
  for (auto _ : state) {
    auto tiles = insights::gather_tiles(core, kUser, std::nullopt);
    if (!tiles) die("tiles: " + tiles.error());
    topics = tiles->topics.size();
    benchmark::DoNotOptimize(tiles);
  }
  state.counters["topics"] = static_cast<double>(topics);
}

// The tile load's reads, apart: the library's index status as a deck's
// tiles read it, and the one walk that gives the library's tiles.
void index_status(benchmark::State& state, insights::InsightsCore& core) {
  for (auto _ : state) {
    auto status = core.kb_index_status(kUser);
    if (!status) die("index status: " + status.error());
    benchmark::DoNotOptimize(status);
  }
}

void tile_walk(benchmark::State& state, insights::InsightsCore& core) {
  for (auto _ : state) {
    auto tiles = core.tile_insights(kUser, std::nullopt, insights::kFormulaCardLimit);
    if (!tiles) die("tile walk: " + tiles.error());
    benchmark::DoNotOptimize(tiles);
  }
}

void forecast_load(benchmark::State& state, insights::InsightsCore& core) {
  const int64_t now = travik::to_unix_seconds(travik::CivilDateTime{kTodayDate, 12, 0, 0, 0});
  size_t points = 0;
  for (auto _ : state) {
    auto forecast = core.retention_forecast(kUser, std::nullopt, insights::kForecastDays, now);
    if (!forecast) die("forecast: " + forecast.error());
    points = forecast->points.size();
    benchmark::DoNotOptimize(forecast);
  }
  state.counters["points"] = static_cast<double>(points);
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
  fill_index(*db);
  insights::FacadeInsightsCore core([db] { return db; });
  benchmark::RegisterBenchmark("tile_load/100000_cards", tile_load, std::ref(core))->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("tile_load/index_status", index_status, std::ref(core))->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("tile_load/walk", tile_walk, std::ref(core))->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("forecast_load/7_days", forecast_load, std::ref(core))->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
