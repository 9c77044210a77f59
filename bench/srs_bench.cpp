// Scheduler throughput: answers scheduled per second, from the preferences'
// stored texts and from preferences read beforehand, and the time to fit the
// weights to simulated review histories of several sizes.
#include <benchmark/benchmark.h>

#include "core/srs/optimizer.h"
#include "core/srs/scheduler_settings.h"
#include "core/srs/state_machine.h"
#include "tests/support/srs/review_simulator.h"
#include "tests/support/srs/scheduling_fixture.h"

namespace {

using travik::srs::Rating;

// From the stored preference texts, as the review operation schedules each
// answer.
void BM_ScheduleReviewCard(benchmark::State& state) {
  const auto prefs = travik::testing::study_preferences();
  const auto card = travik::testing::card_in("review", 12.0, 5.0, "2026-03-01T09:00:00Z", 12);
  const Rating ratings[] = {Rating::Again, Rating::Hard, Rating::Good, Rating::Easy};
  size_t i = 0;
  for (auto _ : state) {
    auto result = travik::srs::schedule_review(card, ratings[i++ & 3], prefs, 4200, "2026-03-13T10:30:00.000Z");
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScheduleReviewCard);

void BM_ScheduleNewCard(benchmark::State& state) {
  const auto prefs = travik::testing::study_preferences();
  const auto card = travik::testing::new_card();
  for (auto _ : state) {
    auto result = travik::srs::schedule_review(card, Rating::Good, prefs, std::nullopt, "2026-03-13T10:30:00Z");
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScheduleNewCard);

// The same two answers from preferences read once beforehand, as the SM-2
// replay and the interval previews schedule.
void BM_ScheduleReviewCardPreRead(benchmark::State& state) {
  const auto settings = travik::srs::SchedulerSettings::read(travik::testing::study_preferences());
  const auto card = travik::testing::card_in("review", 12.0, 5.0, "2026-03-01T09:00:00Z", 12);
  const Rating ratings[] = {Rating::Again, Rating::Hard, Rating::Good, Rating::Easy};
  size_t i = 0;
  for (auto _ : state) {
    auto result = travik::srs::schedule_review(card, ratings[i++ & 3], *settings, 4200, "2026-03-13T10:30:00.000Z");
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScheduleReviewCardPreRead);

void BM_ScheduleNewCardPreRead(benchmark::State& state) {
  const auto settings = travik::srs::SchedulerSettings::read(travik::testing::study_preferences());
  const auto card = travik::testing::new_card();
  for (auto _ : state) {
    auto result = travik::srs::schedule_review(card, Rating::Good, *settings, std::nullopt, "2026-03-13T10:30:00Z");
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScheduleNewCardPreRead);

// Histories from the simulated learner: cards, reviews per card and the
// simulation's seed. How many epochs a fit takes depends on the histories
// (seed 7 of 20,000 cards converges in 6, seed 1 in 19), so the large case
// is given with both.
void BM_OptimizeParameters(benchmark::State& state) {
  const auto cards = static_cast<size_t>(state.range(0));
  const auto reviews_per_card = static_cast<size_t>(state.range(1));
  const auto seed = static_cast<uint64_t>(state.range(2));
  const auto records =
      travik::testing::simulate_records(travik::testing::kSimulatedLearner, {cards, reviews_per_card, seed});
  uint64_t epochs = 0;
  for (auto _ : state) {
    auto result = travik::srs::optimize_parameters(records, {100, 100, 0.01});
    epochs = result->epochs_run;
    benchmark::DoNotOptimize(result);
  }
  state.counters["epochs"] = static_cast<double>(epochs);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_OptimizeParameters)
    ->ArgNames({"cards", "reviews", "seed"})
    ->Args({2'000, 9, 1})
    ->Args({10'000, 10, 7})
    ->Args({20'000, 9, 1})
    ->Args({20'000, 9, 7})
    ->Args({100'000, 10, 7})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
