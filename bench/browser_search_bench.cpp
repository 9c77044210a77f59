// Card browser benchmark: the search the browser sends while the user types,
// through TravikDatabase on the benchmark collection (bench_collection.h:
// 100,000 cards), and the main-thread work on its answer (turning up to 501
// cards into rows with their plain-text titles). The request is the view
// model's own (browser_filters.h): at most 500 rows plus one to tell that the
// result was cut, sorted by due date unless a case says otherwise.
//
//   browser_search_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/features/browser/browser_card.h"
#include "app/features/browser/browser_filters.h"
#include "bench/bench_collection.h"
#include "core/facade/travik_database.h"

namespace {

using namespace travik::bench;
using travik::facade::TravikDatabase;
namespace browser = travik::features::browser;

template <class T>
T must_ffi(travik::facade::FfiResult<T> result, const char* what) {
  if (!result) die(fmt::format("{}: {}", what, result.error().display()));
  return std::move(*result);
}

// One search as the worker runs it after the debounce.
void search(benchmark::State& state, TravikDatabase& db, browser::BrowserFilters filters) {
  const auto request = browser::search_request(filters, std::nullopt);
  size_t rows = 0;
  for (auto _ : state) {
    auto cards = must_ffi(db.search_cards(kUser, request), "search");
    rows = cards.size();
    benchmark::DoNotOptimize(cards);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void run_sql(TravikDatabase& db, const char* sql) {
  must_ffi(db.with_store([&](travik::store::Connection conn) {
    must(conn.execute_batch(sql), sql);
    return true;
  }),
           sql);
}

// The same with a thousand cards flagged (every hundredth by rowid, the four
// colours in turn), set before the timed loop and cleared after it, so a
// kept collection stays unflagged.
void flagged_search(benchmark::State& state, TravikDatabase& db, browser::BrowserFilters filters) {
  run_sql(db, "UPDATE cards SET flag = 1 + rowid % 4 WHERE rowid % 100 = 0");
  search(state, db, std::move(filters));
  run_sql(db, "UPDATE cards SET flag = 0 WHERE flag > 0");
}

// What the main thread does with a full answer: 501 cards into 500 rows.
void rows_from_answer(benchmark::State& state, TravikDatabase& db) {
  browser::BrowserFilters filters;
  const auto cards = must_ffi(db.search_cards(kUser, browser::search_request(filters, std::nullopt)), "search");
  const std::map<std::string, std::string> deck_names;
  for (auto _ : state) {
    auto loaded = browser::loaded_rows(cards, deck_names);
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["rows"] = static_cast<double>(browser::loaded_rows(cards, deck_names).rows.size());
}

browser::BrowserFilters typed(std::string query) {
  browser::BrowserFilters filters;
  filters.search_query = std::move(query);
  return filters;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // TRAVIK_STORE_BENCH_DB=<path> keeps the collection in that file for reuse.
  CollectionFile file;
  auto opened =
      TravikDatabase::open(file.path(), (std::filesystem::path(file.path()).parent_path() / "media").string());
  if (!opened) die("open: " + opened.error().display());
  TravikDatabase& db = **opened;
  auto collection = must_ffi(db.with_store([&](travik::store::Connection conn) {
    if (file.generation_seconds() == 0) drop_benchmark_answers(conn);
    return describe(conn);
  }),
                             "describe");

  auto unit = benchmark::kMillisecond;
  const std::string common = collection.common_prefix;
  const auto add = [&](const std::string& name, browser::BrowserFilters filters) {
    benchmark::RegisterBenchmark(name.c_str(), search, std::ref(db), std::move(filters))->Unit(unit);
  };
  add("browser_search/no_text", {});
  // Typing a frequent word letter by letter: each pause searches once.
  for (size_t length = 1; length <= common.size(); ++length) {
    add(fmt::format("browser_search/typing/{}", common.substr(0, length)), typed(common.substr(0, length)));
  }
  add("browser_search/typical_prefix", typed(collection.typical_prefix));
  add("browser_search/rare_prefix", typed(collection.rare_prefix));
  add("browser_search/is_due", typed("is:due"));
  auto flagged = typed("");
  flagged.special_filter = "flagged";
  add("browser_search/flagged", flagged);
  benchmark::RegisterBenchmark("browser_search/flagged/1000_flagged", flagged_search, std::ref(db), flagged)
      ->Unit(unit);
  auto flagged_by_interval = flagged;
  flagged_by_interval.sort_by = "interval";
  flagged_by_interval.sort_desc = true;
  benchmark::RegisterBenchmark("browser_search/flagged/1000_flagged_by_interval_desc", flagged_search, std::ref(db),
                               flagged_by_interval)
      ->Unit(unit);
  auto by_interval = typed(common);
  by_interval.sort_by = "interval";
  by_interval.sort_desc = true;
  add("browser_search/common_prefix_by_interval_desc", by_interval);
  benchmark::RegisterBenchmark("browser_rows/501_cards", rows_from_answer, std::ref(db))->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
