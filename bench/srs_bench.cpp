// Scheduler throughput: answers scheduled per second, from the preferences'
// stored texts and from preferences read beforehand, and the time to fit the
// weights to simulated review histories of several sizes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "bench/alternating_rounds.h"
#include "core/srs/optimizer.h"
#include "core/srs/scheduler_settings.h"
#include "core/srs/state_machine.h"
#include "tests/support/srs/review_simulator.h"
#include "tests/support/srs/scheduling_fixture.h"

namespace {

using travik::bench::median_of;
using travik::bench::thread_cpu_seconds;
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

// ---- beside ts-fsrs ----
//
// The same answers scheduled by ts-fsrs on node (bench/scheduler_peer, set
// up with `npm ci` there) and by schedule_review from settings read once,
// as the review operation schedules during a session. Both sides are timed
// in CPU time over the same number of calls, in three alternating rounds;
// the figures are the medians. Without node or the package the benchmark
// says so and reports our side alone.

constexpr int kPeerCalls = 200'000;
constexpr int kPeerRounds = 3;

// Nanoseconds per call of the peer's case `key`, or why there is none.
struct PeerRun {
  std::optional<double> ns_per_call;
  std::string missing;
};

PeerRun run_peer(const char* key) {
  const std::filesystem::path dir = TRAVIK_SCHEDULER_PEER_DIR;
  if (!std::filesystem::exists(dir / "node_modules" / "ts-fsrs")) {
    return {std::nullopt, "ts-fsrs is not installed: run `npm ci` in " + dir.string()};
  }
  const std::string command =
      "node '" + (dir / "schedule_peer.mjs").string() + "' " + std::to_string(kPeerCalls) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {std::nullopt, "node could not be started"};
  std::string output;
  std::array<char, 512> chunk{};
  while (fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) output += chunk.data();
  if (pclose(pipe) != 0) return {std::nullopt, "node is not available or the peer failed"};
  const auto figures = nlohmann::json::parse(output, nullptr, false);
  if (!figures.is_object() || !figures.contains(key)) return {std::nullopt, "unreadable peer output: " + output};
  return {figures[key].get<double>(), {}};
}

template <class Call>
void beside_ts_fsrs(benchmark::State& state, const char* peer_key, Call call) {
  std::vector<double> ours;
  std::vector<double> peer;
  std::string missing;
  for (auto _ : state) {
    for (int round = 0; round < kPeerRounds; ++round) {
      const double start = thread_cpu_seconds();
      for (int i = 0; i < kPeerCalls; ++i) call(i);
      ours.push_back((thread_cpu_seconds() - start) * 1e9 / kPeerCalls);
      if (!missing.empty()) continue;
      PeerRun run = run_peer(peer_key);
      if (run.ns_per_call) {
        peer.push_back(*run.ns_per_call);
      } else {
        missing = run.missing;
      }
    }
    state.SetIterationTime(median_of(ours) * 1e-9);
  }
  state.counters["travik_ns"] = median_of(ours);
  if (peer.empty()) {
    state.SetLabel("no peer: " + missing);
    return;
  }
  state.counters["ts_fsrs_ns"] = median_of(peer);
  state.counters["ts_fsrs_over_travik"] = median_of(peer) / median_of(ours);
}

// A review card of stability 12 and difficulty 5 answered twelve days after
// its last review, the four ratings in turn, with an answer time.
void BM_BesideTsFsrsReviewCard(benchmark::State& state) {
  const auto settings = travik::srs::SchedulerSettings::read(travik::testing::study_preferences());
  const auto card = travik::testing::card_in("review", 12.0, 5.0, "2026-03-01T09:00:00Z", 12);
  const Rating ratings[] = {Rating::Again, Rating::Hard, Rating::Good, Rating::Easy};
  beside_ts_fsrs(state, "review_card_ns", [&](int i) {
    auto result = travik::srs::schedule_review(card, ratings[i & 3], *settings, 4200, "2026-03-13T10:30:00Z");
    benchmark::DoNotOptimize(result);
  });
}
BENCHMARK(BM_BesideTsFsrsReviewCard)->UseManualTime()->Iterations(1)->Unit(benchmark::kNanosecond);

// A new card rated good (its first learning step).
void BM_BesideTsFsrsNewCard(benchmark::State& state) {
  const auto settings = travik::srs::SchedulerSettings::read(travik::testing::study_preferences());
  const auto card = travik::testing::new_card();
  beside_ts_fsrs(state, "new_card_ns", [&](int) {
    auto result = travik::srs::schedule_review(card, Rating::Good, *settings, std::nullopt, "2026-03-13T10:30:00Z");
    benchmark::DoNotOptimize(result);
  });
}
BENCHMARK(BM_BesideTsFsrsNewCard)->UseManualTime()->Iterations(1)->Unit(benchmark::kNanosecond);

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
