// The app lock's PIN hash: making one and checking a PIN against it. Both
// are slow on purpose (Argon2id, 64 MiB); the lock runs them on a worker.
// The peak memory is that of the process (getrusage), printed as a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "core/store/auth/pin.h"

namespace {

double peak_resident_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_HashPin(benchmark::State& state) {
  for (auto _ : state) {
    auto hash = travik::auth::hash_pin("4821");
    if (!hash) state.SkipWithError("hash failed");
    benchmark::DoNotOptimize(hash);
  }
  state.counters["peak_MiB"] = peak_resident_mib();
}
BENCHMARK(BM_HashPin)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_VerifyPin(benchmark::State& state) {
  const std::string hash = travik::auth::hash_pin("4821").value();
  for (auto _ : state) {
    auto matches = travik::auth::verify_pin("4821", hash);
    if (!matches || !*matches) state.SkipWithError("check failed");
    benchmark::DoNotOptimize(matches);
  }
  state.counters["peak_MiB"] = peak_resident_mib();
}
BENCHMARK(BM_VerifyPin)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
