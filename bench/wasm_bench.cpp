// WebAssembly interpreter: instructions per second on a compute loop, and the
// latency of one plugin-style call (fresh store, instantiate, call) for a
// module of about 100 KB.
#include <benchmark/benchmark.h>

#include "core/plugins/wasm/compile.h"
#include "core/plugins/wasm/plugin_limits.h"
#include "core/plugins/wasm/store.h"
#include "tests/plugins/wasm/module_builder.h"

namespace {

using namespace travik::plugins::wasm;
using namespace travik::plugins::wasm::testing;
using V = ValType;

// (param n i32) (result i32) (local acc i32):
//   loop: acc = acc * n + 3; n -= 1; br_if loop (n != 0)
// Eleven instructions per iteration.
Bytes compute_loop_module() {
  ModuleBuilder b;
  const Bytes body = cat({
      {0x03, 0x40},                                            // loop
      {0x20, 0x01, 0x20, 0x00, 0x6C}, i32_const(3), {0x6A, 0x21, 0x01},  // acc = acc * n + 3
      {0x20, 0x00}, i32_const(1), {0x6B, 0x22, 0x00, 0x0D, 0x00},        // n -= 1; br_if 0
      {0x0B, 0x20, 0x01},                                      // end; acc
  });
  b.export_function("loop", b.function(b.type({V::I32}, {V::I32}), body, {0x01, 0x01, 0x7F}));
  return b.build();
}

void BM_ComputeLoop(benchmark::State& state) {
  const auto module = *compile_module(compute_loop_module());
  Store store(plugin_store_limits());
  Instance* instance = *store.instantiate(module, {});
  const std::vector<Value> args{Value::i32(1'000'000)};
  uint64_t instructions = 0;
  for (auto _ : state) {
    store.set_fuel(kPluginFuel);
    auto result = store.call(*instance, "loop", args);
    if (!result) state.SkipWithError(result.error().message.c_str());
    benchmark::DoNotOptimize(result);
    instructions += kPluginFuel - store.fuel();
  }
  state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputeLoop)->Unit(benchmark::kMillisecond);

// About 100 KB: 290 functions of straight-line arithmetic, a 24 KB data
// segment, the three host imports, and an exported hook calling them.
Bytes large_module() {
  ModuleBuilder b;
  const uint32_t len_type = b.type({}, {V::I32});
  const uint32_t ptr_type = b.type({V::I32}, {});
  const uint32_t out_type = b.type({V::I32, V::I32}, {});
  const uint32_t nothing = b.type({}, {});
  const uint32_t unary = b.type({V::I32}, {V::I32});
  b.import_function("env", "get_input_len", len_type);
  b.import_function("env", "get_input", ptr_type);
  b.import_function("env", "set_output", out_type);
  b.memory(2);
  b.export_memory("memory");
  Bytes arithmetic;
  for (int i = 0; i < 40; ++i) append(arithmetic, cat({{0x20, 0x00}, i32_const(7 + i), {0x6C, 0x21, 0x00}}));
  append(arithmetic, {0x20, 0x00});
  uint32_t first = 0;
  for (int f = 0; f < 290; ++f) {
    const uint32_t index = b.function(unary, arithmetic);
    if (f == 0) first = index;
  }
  const Bytes hook = cat({{0x10, 0x00, 0x1A},                         // get_input_len(), dropped
                          i32_const(0), {0x10, 0x01},                  // get_input(0)
                          i32_const(5), {0x10}, leb(first), {0x1A},    // one arithmetic function
                          i32_const(0), i32_const(16), {0x10, 0x02}});  // set_output(0, 16)
  b.export_function("on_before_review", b.function(nothing, hook));
  b.data(1024, std::string(24 * 1024, 'x'));
  return b.build();
}

Imports plugin_imports(Store& store, const std::string& input, std::string& output) {
  Imports imports;
  imports.define("env", "get_input_len",
                 store.add_host_function(FuncType{{}, {V::I32}}, [&](HostContext&, std::span<const Value>,
                                                                     std::span<Value> results) {
                   results[0] = Value::i32(static_cast<int32_t>(input.size()));
                   return Expected<void>{};
                 }));
  imports.define("env", "get_input",
                 store.add_host_function(FuncType{{V::I32}, {}}, [&](HostContext& context, std::span<const Value> args,
                                                                   std::span<Value>) {
                   auto memory = context.caller->exported_memory("memory")->data();
                   std::copy(input.begin(), input.end(), memory.begin() + args[0].as_i32());
                   return Expected<void>{};
                 }));
  imports.define("env", "set_output",
                 store.add_host_function(FuncType{{V::I32, V::I32}, {}}, [&](HostContext& context,
                                                                           std::span<const Value> args,
                                                                           std::span<Value>) {
                   auto memory = context.caller->exported_memory("memory")->data();
                   output.assign(memory.begin() + args[0].as_i32(), memory.begin() + args[0].as_i32() + args[1].as_i32());
                   return Expected<void>{};
                 }));
  return imports;
}

void BM_Compile100KB(benchmark::State& state) {
  const Bytes bytes = large_module();
  for (auto _ : state) benchmark::DoNotOptimize(compile_module(bytes));
  state.counters["module_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_Compile100KB)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndCall100KB(benchmark::State& state) {
  const Bytes bytes = large_module();
  const auto module = *compile_module(bytes);
  const std::string input = R"({"card":{"front":"What is 2+2?","back":"4"},"settings":{}})";
  std::string output;
  for (auto _ : state) {
    Store store(plugin_store_limits());
    const Imports imports = plugin_imports(store, input, output);
    auto instance = store.instantiate(module, imports);
    if (!instance) state.SkipWithError(instance.error().message.c_str());
    auto result = store.call(**instance, "on_before_review", {});
    if (!result) state.SkipWithError(result.error().message.c_str());
  }
  state.counters["module_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_InstantiateAndCall100KB)->Unit(benchmark::kMicrosecond);

// A hook that reads its whole input, walks every byte (upper-casing ASCII
// letters in place) and hands the text back, as a hook that rewrites a JSON
// payload would; one call includes the fresh store and instantiation.
Bytes text_hook_module() {
  ModuleBuilder b;
  const uint32_t len_type = b.type({}, {V::I32});
  const uint32_t ptr_type = b.type({V::I32}, {});
  const uint32_t out_type = b.type({V::I32, V::I32}, {});
  const uint32_t nothing = b.type({}, {});
  b.import_function("env", "get_input_len", len_type);
  b.import_function("env", "get_input", ptr_type);
  b.import_function("env", "set_output", out_type);
  b.memory(1);
  b.export_memory("memory");
  const Bytes body = cat({
      {0x10, 0x00, 0x21, 0x00}, i32_const(0), {0x10, 0x01},                 // len = get_input_len(); get_input(0)
      {0x02, 0x40, 0x03, 0x40},                                             // block loop
      {0x20, 0x01, 0x20, 0x00, 0x4F, 0x0D, 0x01},                           // br_if 1 (i >= len)
      {0x20, 0x01, 0x2D, 0x00, 0x00, 0x21, 0x02},                           // c = load8_u(i)
      {0x20, 0x02}, i32_const('a'), {0x6B}, i32_const(26), {0x49},          // c - 'a' < 26
      {0x04, 0x40, 0x20, 0x01, 0x20, 0x02}, i32_const(32), {0x6B, 0x3A, 0x00, 0x00, 0x0B},  // store8(i, c - 32)
      {0x20, 0x01}, i32_const(1), {0x6A, 0x21, 0x01, 0x0C, 0x00, 0x0B, 0x0B},  // i += 1; br 0
      i32_const(0), {0x20, 0x00, 0x10, 0x02},                               // set_output(0, len)
  });
  b.export_function("on_before_review", b.function(nothing, body, {0x01, 0x03, 0x7F}));
  return b.build();
}

void BM_TextHook4KB(benchmark::State& state) {
  const auto module = *compile_module(text_hook_module());
  std::string input = R"({"card":{"back":"<b>mitochondria</b>","front":"What is the powerhouse of the cell?"},)";
  while (input.size() < 4096) input += R"("note":"spaced repetition keeps what you learn",)";
  input += R"("settings":{}})";
  std::string output;
  for (auto _ : state) {
    Store store(plugin_store_limits());
    const Imports imports = plugin_imports(store, input, output);
    auto instance = store.instantiate(module, imports);
    if (!instance) state.SkipWithError(instance.error().message.c_str());
    auto result = store.call(**instance, "on_before_review", {});
    if (!result) state.SkipWithError(result.error().message.c_str());
  }
  state.counters["input_bytes"] = static_cast<double>(input.size());
}
BENCHMARK(BM_TextHook4KB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
