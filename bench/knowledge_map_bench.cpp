// Knowledge map benchmark: packing the largest level the bubble map draws
// (40 bubbles) into a window-sized area, and what the map's workers read on
// the benchmark collection (bench_collection.h: 100,000 cards): a map load
// in deck mode (nothing indexed) and its weak-spot report alone, and, with
// the index filled for the run (cleared after it), a map load in topic mode
// and the detail of the uncategorized cards, which fetches 99,999 cards by
// id in one search (one SQL placeholder per id).
//
//   knowledge_map_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <string>

#include "app/features/knowledge_map/circle_pack.h"
#include "app/features/knowledge_map/facade_map_core.h"
#include "app/features/knowledge_map/map_loading.h"
#include "bench/bench_collection.h"

namespace {

using namespace travik::bench;
using travik::facade::TravikDatabase;
namespace km = travik::features::knowledge_map;

constexpr int64_t kNowUnix = 1'787'054'400;  // 2026-08-18T12:00:00Z

std::vector<km::PackItem> bubbles(bool equal) {
  std::vector<km::PackItem> items;
  for (int i = 0; i < 40; ++i) items.push_back({fmt::format("topic {}", i), equal ? 25.0 : 1.0 + i * i * 7.0});
  return items;
}

void pack(benchmark::State& state, bool equal) {
  const auto items = bubbles(equal);
  size_t circles = 0;
  for (auto _ : state) {
    auto packed = km::pack_circles(items, 1100, 700);
    circles = packed.size();
    benchmark::DoNotOptimize(packed);
  }
  state.counters["circles"] = static_cast<double>(circles);
}

void map_load(benchmark::State& state, std::shared_ptr<TravikDatabase> db) {
  km::FacadeMapCore core([db] { return db; });
  size_t nodes = 0;
  for (auto _ : state) {
    auto data = km::load_map_data(core, kUser);
    if (!data) die("map load: " + data.error());
    auto roots = km::map_roots(*data);
    nodes = roots.size();
    benchmark::DoNotOptimize(roots);
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}

void run_sql(TravikDatabase& db, const std::string& sql) {
  auto done = db.with_store([&](travik::store::Connection conn) {
    must(conn.execute_batch(sql), sql.c_str());
    return travik::facade::FfiResult<bool>(true);
  });
  if (!done) die(sql + ": " + done.error().display());
}

// The index as a labelling run leaves it: `labelled` cards (by rowid) under
// 40 topics of two levels, every other card present without a topic.
void fill_index(TravikDatabase& db, int labelled) {
  run_sql(db, fmt::format("INSERT INTO card_index (card_id, user_id, topic, question_type) "
                          "SELECT c.id, '{0}', CASE WHEN c.rowid <= {1} THEN 'Subject ' || (c.rowid % 8) || "
                          "' > Topic ' || (c.rowid % 5) END, 'recall' FROM cards c",
                          kUser, labelled));
}
void clear_index(TravikDatabase& db) { run_sql(db, "DELETE FROM card_index"); }

void weak_spots(benchmark::State& state, std::shared_ptr<TravikDatabase> db) {
  km::FacadeMapCore core([db] { return db; });
  size_t decks = 0;
  for (auto _ : state) {
    auto weak = core.weak_decks(kUser);
    if (!weak) die("weak spots: " + weak.error());
    decks = weak->size();
  }
  state.counters["weak_decks"] = static_cast<double>(decks);
}

// The two reads of the uncategorized detail, apart.
void uncategorized_reads(benchmark::State& state, std::shared_ptr<TravikDatabase> db, bool cards_too) {
  fill_index(*db, 1);
  km::FacadeMapCore core([db] { return db; });
  const auto ids = core.card_ids_by_index(kUser, std::nullopt, true);
  if (!ids) die("ids: " + ids.error());
  for (auto _ : state) {
    if (cards_too) {
      auto cards = core.cards_by_ids(kUser, *ids);
      if (!cards) die("cards: " + cards.error());
      benchmark::DoNotOptimize(cards);
    } else {
      auto again = core.card_ids_by_index(kUser, std::nullopt, true);
      benchmark::DoNotOptimize(again);
    }
  }
  state.counters["ids"] = static_cast<double>(ids->size());
  clear_index(*db);
}

void topic_map_load(benchmark::State& state, std::shared_ptr<TravikDatabase> db) {
  fill_index(*db, 50'000);
  map_load(state, db);
  clear_index(*db);
}

void uncategorized_detail(benchmark::State& state, std::shared_ptr<TravikDatabase> db) {
  fill_index(*db, 1);
  km::FacadeMapCore core([db] { return db; });
  int64_t cards = 0;
  for (auto _ : state) {
    auto detail = km::build_detail(core, kUser, {km::DetailTarget::Kind::Uncategorized, {}}, "Uncategorized", kNowUnix);
    if (!detail) die("detail: " + detail.error());
    cards = detail->card_count;
    benchmark::DoNotOptimize(detail);
  }
  state.counters["cards"] = static_cast<double>(cards);
  clear_index(*db);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("knowledge_map/pack/40_equal", pack, true)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("knowledge_map/pack/40_spread", pack, false)->Unit(benchmark::kMillisecond);

  // TRAVIK_STORE_BENCH_DB=<path> keeps the collection in that file for reuse.
  CollectionFile file;
  auto opened =
      TravikDatabase::open(file.path(), (std::filesystem::path(file.path()).parent_path() / "media").string());
  if (!opened) die("open: " + opened.error().display());
  const std::shared_ptr<TravikDatabase> db = *opened;
  clear_index(*db);  // a kept file from an interrupted run
  benchmark::RegisterBenchmark("knowledge_map/map_load/deck_mode/100000_cards", map_load, db)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("knowledge_map/map_load/deck_mode/weak_spot_report", weak_spots, db)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("knowledge_map/map_load/topic_mode/50000_of_100000_indexed", topic_map_load, db)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("knowledge_map/uncategorized_detail/100000_cards", uncategorized_detail, db)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("knowledge_map/uncategorized_detail/ids_only", uncategorized_reads, db, false)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("knowledge_map/uncategorized_detail/cards_by_ids", uncategorized_reads, db, true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
