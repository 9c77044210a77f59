// Facade benchmark: the two operations of the study loop, get_due_cards and
// submit_review, through TravikDatabase on the benchmark collection
// (bench_collection.h: 200 decks, 100,000 cards with one deck of 10,000,
// 1,000,000 reviews). No plugin is loaded, as on a fresh installation.
//
//   facade_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench/bench_facade.h"

namespace {

using namespace travik::bench;
using travik::facade::FfiRating;
using travik::facade::TravikDatabase;

// The study queue of the 10,000-card deck, as the review screen asks for it.
void due_cards(benchmark::State& state, TravikDatabase& db, const Collection& collection) {
  size_t length = 0;
  for (auto _ : state) {
    auto cards = must_ffi(db.get_due_cards(collection.big_deck, kUser, kToday, kNow), "due cards");
    length = cards.size();
    benchmark::DoNotOptimize(cards);
  }
  state.counters["cards"] = static_cast<double>(length);
}

// One answer to a random card of the big deck: the card, preferences and
// deck are read, the answer scheduled, and the card with its review row
// written in one transaction.
void submit_review(benchmark::State& state, TravikDatabase& db, const Collection& collection) {
  std::mt19937_64 rng(13);
  std::uniform_int_distribution<size_t> pick(0, collection.big_deck_cards.size() - 1);
  const FfiRating ratings[] = {FfiRating::Again, FfiRating::Hard, FfiRating::Good, FfiRating::Easy};
  std::uniform_int_distribution<int> rating(0, 3);
  int64_t answers = 0;
  for (auto _ : state) {
    std::string now = answer_stamp(answers++);
    auto result =
        must_ffi(db.submit_review(collection.big_deck_cards[pick(rng)], ratings[rating(rng)], kUser, now, 4200),
                 "submit review");
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void set_pragmas(TravikDatabase& db, const char* pragmas) {
  must_ffi(db.with_store([&](travik::store::Connection conn) {
    must(conn.execute_batch(pragmas), pragmas);
    return 0;
  }),
           pragmas);
}

// The same answers with the automatic checkpoint switched off, and one
// checkpoint outside the timing afterwards: what an answer costs without the
// checkpoint's share. A measurement only; the application always checkpoints.
void submit_review_checkpoint_off(benchmark::State& state, TravikDatabase& db, const Collection& collection) {
  set_pragmas(db, "PRAGMA wal_autocheckpoint = 0;");
  submit_review(state, db, collection);
  set_pragmas(db, "PRAGMA wal_checkpoint(TRUNCATE);PRAGMA wal_autocheckpoint = 1000;");
}

// The same answers with `synchronous = OFF`: checkpoints still run but no
// flush reaches the disk, so the difference to the plain figure is the
// disk's flush cost under the store's settings (WAL, `synchronous =
// NORMAL`). A measurement only; it is not crash-safe.
void submit_review_synchronous_off(benchmark::State& state, TravikDatabase& db, const Collection& collection) {
  set_pragmas(db, "PRAGMA synchronous = OFF;");
  submit_review(state, db, collection);
  set_pragmas(db, "PRAGMA synchronous = NORMAL;PRAGMA wal_checkpoint(TRUNCATE);");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const CollectionFacade opened;
  TravikDatabase& db = *opened.database;

  auto collection = must_ffi(db.with_store([&](travik::store::Connection conn) {
    if (opened.file.generation_seconds() == 0) {
      drop_benchmark_answers(conn);
    }
    return describe(conn);
  }),
                             "describe");

  auto unit = benchmark::kMicrosecond;
  benchmark::RegisterBenchmark("get_due_cards/10000_card_deck", due_cards, std::ref(db), std::cref(collection))
      ->Unit(unit);
  // Writes last, so the queue above sees the collection as generated.
  benchmark::RegisterBenchmark("submit_review/10000_card_deck", submit_review, std::ref(db), std::cref(collection))
      ->Unit(unit)
      ->UseRealTime();
  benchmark::RegisterBenchmark("submit_review/10000_card_deck/checkpoint_off", submit_review_checkpoint_off,
                               std::ref(db), std::cref(collection))
      ->Unit(unit)
      ->UseRealTime();
  benchmark::RegisterBenchmark("submit_review/10000_card_deck/synchronous_off", submit_review_synchronous_off,
                               std::ref(db), std::cref(collection))
      ->Unit(unit)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
