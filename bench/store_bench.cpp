// Store benchmark over the generated benchmark collection (bench_collection.h):
// 200 decks, 100,000 cards (one deck of 10,000, the rest spread over 199
// decks) and 1,000,000 reviews. The collection is written once into a
// temporary file, reopened the way the application opens it, and removed at
// the end.
//
//   store_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <vector>

#include "bench/bench_collection.h"
#include "core/clock/wall_clock.h"
#include "core/store/database.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/repos/review_repo.h"
#include "core/store/services/card_search_service.h"
#include "core/store/services/review_queue_service.h"
#include "core/store/types/uuid.h"

namespace {

using namespace travik::bench;

// ---- the measured operations ------------------------------------------------

void dashboard_rollup(benchmark::State& state, Connection conn) {
  travik::store::DeckRepo decks(conn);
  for (auto _ : state) {
    auto counts = must(decks.dashboard_counts_for_user(kUser, kToday), "rollup");
    benchmark::DoNotOptimize(counts);
  }
}

void study_queue(benchmark::State& state, Connection conn, const Collection& collection) {
  travik::store::ReviewQueueService queue(conn);
  size_t length = 0;
  for (auto _ : state) {
    auto gathered = must(queue.build_deck_queue(collection.big_deck, kUser, kToday, kNow), "queue");
    auto ordered = std::move(gathered).into_ordered(5);
    length = ordered.size();
    benchmark::DoNotOptimize(ordered);
  }
  state.counters["cards"] = static_cast<double>(length);
}

void search_first_page(benchmark::State& state, Connection conn, std::string prefix) {
  travik::store::CardSearchService search(conn);
  travik::store::CardSearchFilter filter;
  filter.query = prefix;
  filter.limit = 50;
  for (auto _ : state) {
    auto page = must(search.search(filter, "2026-08-18"), "search");
    if (page.size() != 50) die("short search page");
    benchmark::DoNotOptimize(page);
  }
  state.counters["matches"] = static_cast<double>(
      count(conn, "SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH ?1", "\"" + prefix + "\"*"));
}

void deck_page(benchmark::State& state, Connection conn, const Collection& collection) {
  // A cursor halfway through the deck's page order.
  auto st = must(conn.prepare("SELECT COALESCE(created_at, ''), id FROM cards WHERE deck_id = ?1"
                              " ORDER BY COALESCE(created_at, ''), id LIMIT 1 OFFSET 5000"),
                 "prepare cursor");
  st.bind(1, collection.big_deck);
  auto cursor = must(st.first<travik::store::CardPageCursor>([](travik::store::Row& row) {
    return travik::store::CardPageCursor{row.text(0), row.text(1)};
  }),
                     "cursor");
  if (!cursor) die("no cursor");

  travik::store::CardRepo cards(conn);
  for (auto _ : state) {
    auto page = must(cards.find_by_deck_page(collection.big_deck, cursor, 50), "page");
    if (page.size() != 50) die("short page");
    benchmark::DoNotOptimize(page);
  }
}

// One review row per iteration, each its own implicit transaction, as an
// answer is written.
void review_writes(benchmark::State& state, Connection conn, const Collection& collection) {
  travik::store::ReviewRepo reviews(conn);
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<size_t> card(0, collection.big_deck_cards.size() - 1);
  int64_t answers = 0;
  for (auto _ : state) {
    std::string stamp = answer_stamp(answers++);
    Review review{.id = travik::new_uuid_v4(),
                  .card_id = collection.big_deck_cards[card(rng)],
                  .user_id = kUser,
                  .rating = "good",
                  .ease_factor_before = 2.5,
                  .ease_factor_after = 2.6,
                  .interval_before = 3,
                  .interval_after = 8,
                  .duration_ms = 4200,
                  .reviewed_at = stamp};
    must(reviews.create(review), "review write");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The two writes of an answer: the review row and the card's new state.
void answer_writes(benchmark::State& state, Connection conn, const Collection& collection) {
  travik::store::ReviewRepo reviews(conn);
  travik::store::CardRepo cards(conn);
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<size_t> pick(0, collection.big_deck_cards.size() - 1);
  int64_t answers = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string& card_id = collection.big_deck_cards[pick(rng)];
    Card card = must(cards.find_by_id(card_id), "load card").value();
    std::string stamp = answer_stamp(answers++);
    state.ResumeTiming();
    card.interval += 1;
    card.last_review = stamp;
    card.updated_at = stamp;
    must(reviews.create(Review{.id = travik::new_uuid_v4(),
                               .card_id = card_id,
                               .user_id = kUser,
                               .rating = "good",
                               .ease_factor_before = 2.5,
                               .ease_factor_after = 2.6,
                               .interval_before = card.interval - 1,
                               .interval_after = card.interval,
                               .duration_ms = 4200,
                               .reviewed_at = stamp}),
         "review write");
    must(cards.update_answer(card, kUser), "card write");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Runs `writes` with the automatic checkpoint switched off, then checkpoints
// once outside the timing: what the writes cost without the checkpoint's
// share. A measurement only; the application always checkpoints.
template <class Writes>
void without_checkpoint(benchmark::State& state, Connection conn, const Collection& collection, Writes writes) {
  must(conn.execute_batch("PRAGMA wal_autocheckpoint = 0;"), "checkpoint off");
  writes(state, conn, collection);
  must(conn.execute_batch("PRAGMA wal_checkpoint(TRUNCATE);PRAGMA wal_autocheckpoint = 1000;"), "checkpoint on");
}

// Runs `writes` with `synchronous = OFF`: the same log and checkpoints, but
// no flush reaches the disk, so the difference to the plain figure is what
// the disk's flushes cost under the store's settings (WAL, `synchronous =
// NORMAL`). A measurement only; it is not crash-safe.
template <class Writes>
void without_flushes(benchmark::State& state, Connection conn, const Collection& collection, Writes writes) {
  must(conn.execute_batch("PRAGMA synchronous = OFF;"), "flushes off");
  writes(state, conn, collection);
  must(conn.execute_batch("PRAGMA synchronous = NORMAL;PRAGMA wal_checkpoint(TRUNCATE);"), "flushes on");
}

void run_benchmarks(const std::string& path, double generation_seconds) {
  // Reopened as the application opens it: the migrations find nothing to do.
  auto db = must(Database::open(path, travik::system_clock()->utc_now()), "reopen");
  Connection conn = db.connection();
  const Collection collection = describe(conn);
  if (generation_seconds == 0) {
    drop_benchmark_answers(conn);
  }
  std::fprintf(stderr, "collection: %lld decks, %lld cards, %lld reviews (%s)\n",
               static_cast<long long>(count(conn, "SELECT COUNT(*) FROM decks")),
               static_cast<long long>(count(conn, "SELECT COUNT(*) FROM cards")),
               static_cast<long long>(count(conn, "SELECT COUNT(*) FROM reviews")),
               generation_seconds > 0 ? fmt::format("generated in {:.1f} s", generation_seconds).c_str() : "reused");

  auto unit = benchmark::kMicrosecond;
  benchmark::RegisterBenchmark("dashboard_rollup/200_decks", dashboard_rollup, conn)->Unit(unit);
  benchmark::RegisterBenchmark("study_queue/10000_card_deck", study_queue, conn, std::cref(collection))->Unit(unit);
  for (const auto& [name, prefix] :
       {std::pair{"common", collection.common_prefix}, std::pair{"typical", collection.typical_prefix},
        std::pair{"rare", collection.rare_prefix}}) {
    benchmark::RegisterBenchmark(fmt::format("search_first_page/{}_prefix", name).c_str(), search_first_page, conn,
                                 prefix)
        ->Unit(unit);
  }
  benchmark::RegisterBenchmark("deck_page/keyset_50", deck_page, conn, std::cref(collection))->Unit(unit);
  // Writes last, so the reads above see the collection as generated.
  benchmark::RegisterBenchmark("review_writes", review_writes, conn, std::cref(collection))->Unit(unit)->UseRealTime();
  benchmark::RegisterBenchmark("answer_writes/review_and_card", answer_writes, conn, std::cref(collection))
      ->Unit(unit)
      ->UseRealTime();
  benchmark::RegisterBenchmark("review_writes/checkpoint_off", without_checkpoint<decltype(review_writes)*>, conn,
                               std::cref(collection), review_writes)
      ->Unit(unit)
      ->UseRealTime();
  benchmark::RegisterBenchmark("answer_writes/review_and_card/checkpoint_off",
                               without_checkpoint<decltype(answer_writes)*>, conn, std::cref(collection), answer_writes)
      ->Unit(unit)
      ->UseRealTime();
  benchmark::RegisterBenchmark("review_writes/synchronous_off", without_flushes<decltype(review_writes)*>, conn,
                               std::cref(collection), review_writes)
      ->Unit(unit)
      ->UseRealTime();
  benchmark::RegisterBenchmark("answer_writes/review_and_card/synchronous_off",
                               without_flushes<decltype(answer_writes)*>, conn, std::cref(collection), answer_writes)
      ->Unit(unit)
      ->UseRealTime();

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // TRAVIK_STORE_BENCH_DB=<path> keeps the collection in that file for reuse.
  CollectionFile file;
  run_benchmarks(file.path(), file.generation_seconds());
  return 0;
}
