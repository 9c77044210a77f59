// Hook call latency through WasmPluginHost: each call builds a fresh store
// with the plugin limits, instantiates the module, hands it the input, runs
// the hook and takes the output back.
//
// The module is the review test plugin (bench/review_plugin_module.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/plugins/wasm/compile.h"
#include "core/plugins/wasm_plugin_host.h"
#include "bench/review_plugin_module.h"

namespace {

using travik::bench::kReviewPlugin;
using travik::plugins::WasmPluginHost;

WasmPluginHost make_host() {
  auto module = travik::plugins::wasm::compile_module(kReviewPlugin);
  if (!module) std::abort();
  travik::plugins::PluginManifest manifest;
  manifest.id = "bench";
  return WasmPluginHost(manifest, *module);
}

// A card payload as the study queue builds it, with settings injected.
std::string card_payload(size_t text_bytes) {
  std::string front(text_bytes / 2, 'f');
  std::string back(text_bytes / 2, 'b');
  return R"({"back":")" + back +
         R"(","card_id":"0f8fad5b-d9cb-469f-a165-70867728950e","card_state":"review","front":")" + front +
         R"(","interval":12,"settings":{"mode":"bench"}})";
}

void BM_BeforeReviewHook(benchmark::State& state) {
  WasmPluginHost host = make_host();
  std::string payload = card_payload(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto output = host.on_before_review(payload);
    if (!output) state.SkipWithError("hook failed");
    benchmark::DoNotOptimize(output);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_BeforeReviewHook)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_ReviewOverrideHook(benchmark::State& state) {
  WasmPluginHost host = make_host();
  std::string payload = card_payload(256);
  for (auto _ : state) {
    auto output = host.on_review_override(payload, R"({"rating":"good"})");
    if (!output) state.SkipWithError("hook failed");
    benchmark::DoNotOptimize(output);
  }
}
BENCHMARK(BM_ReviewOverrideHook)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
