// WebAssembly interpreter: instructions per second on a compute loop, the
// latency of one plugin-style call (fresh store, instantiate, call) for a
// module of about 100 KB and for modules of many functions, and how long a
// hook call can run before its fuel runs out, for each costly pattern.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "core/plugins/wasm/compile.h"
#include "core/plugins/wasm/plugin_limits.h"
#include "core/plugins/wasm/store.h"
#include "core/plugins/wasm_plugin_host.h"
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
      {0x03, 0x40},  // loop
      {0x20, 0x01, 0x20, 0x00, 0x6C},
      i32_const(3),
      {0x6A, 0x21, 0x01},  // acc = acc * n + 3
      {0x20, 0x00},
      i32_const(1),
      {0x6B, 0x22, 0x00, 0x0D, 0x00},  // n -= 1; br_if 0
      {0x0B, 0x20, 0x01},              // end; acc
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

// Imports the three host calls a hook uses (input length, input, output);
// returns the type index of a function taking and returning nothing.
uint32_t import_host_calls(ModuleBuilder& b) {
  b.import_function("env", "get_input_len", b.type({}, {V::I32}));
  b.import_function("env", "get_input", b.type({V::I32}, {}));
  b.import_function("env", "set_output", b.type({V::I32, V::I32}, {}));
  return b.type({}, {});
}

// About 100 KB: 290 functions of straight-line arithmetic, a 24 KB data
// segment, the three host imports, and an exported hook calling them.
Bytes large_module() {
  ModuleBuilder b;
  const uint32_t nothing = import_host_calls(b);
  const uint32_t unary = b.type({V::I32}, {V::I32});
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
  const Bytes hook = cat({{0x10, 0x00, 0x1A},  // get_input_len(), dropped
                          i32_const(0),
                          {0x10, 0x01},  // get_input(0)
                          i32_const(5),
                          {0x10},
                          leb(first),
                          {0x1A},  // one arithmetic function
                          i32_const(0),
                          i32_const(16),
                          {0x10, 0x02}});  // set_output(0, 16)
  b.export_function("on_before_review", b.function(nothing, hook));
  b.data(1024, std::string(24 * 1024, 'x'));
  return b.build();
}

Imports plugin_imports(Store& store, const std::string& input, std::string& output) {
  Imports imports;
  imports.define("env", "get_input_len",
                 store.add_host_function(FuncType{{}, {V::I32}},
                                         [&](HostContext&, std::span<const Value>, std::span<Value> results) {
                                           results[0] = Value::i32(static_cast<int32_t>(input.size()));
                                           return Expected<void>{};
                                         }));
  imports.define("env", "get_input",
                 store.add_host_function(FuncType{{V::I32}, {}},
                                         [&](HostContext& context, std::span<const Value> args, std::span<Value>) {
                                           auto memory = context.caller->exported_memory("memory")->data();
                                           std::copy(input.begin(), input.end(), memory.begin() + args[0].as_i32());
                                           return Expected<void>{};
                                         }));
  imports.define("env", "set_output",
                 store.add_host_function(FuncType{{V::I32, V::I32}, {}},
                                         [&](HostContext& context, std::span<const Value> args, std::span<Value>) {
                                           auto memory = context.caller->exported_memory("memory")->data();
                                           output.assign(memory.begin() + args[0].as_i32(),
                                                         memory.begin() + args[0].as_i32() + args[1].as_i32());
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
  const uint32_t nothing = import_host_calls(b);
  b.memory(1);
  b.export_memory("memory");
  const Bytes body = cat({
      {0x10, 0x00, 0x21, 0x00},
      i32_const(0),
      {0x10, 0x01},                                // len = get_input_len(); get_input(0)
      {0x02, 0x40, 0x03, 0x40},                    // block loop
      {0x20, 0x01, 0x20, 0x00, 0x4F, 0x0D, 0x01},  // br_if 1 (i >= len)
      {0x20, 0x01, 0x2D, 0x00, 0x00, 0x21, 0x02},  // c = load8_u(i)
      {0x20, 0x02},
      i32_const('a'),
      {0x6B},
      i32_const(26),
      {0x49},  // c - 'a' < 26
      {0x04, 0x40, 0x20, 0x01, 0x20, 0x02},
      i32_const(32),
      {0x6B, 0x3A, 0x00, 0x00, 0x0B},  // store8(i, c - 32)
      {0x20, 0x01},
      i32_const(1),
      {0x6A, 0x21, 0x01, 0x0C, 0x00, 0x0B, 0x0B},  // i += 1; br 0
      i32_const(0),
      {0x20, 0x00, 0x10, 0x02},  // set_output(0, len)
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

// ---- hook calls through WasmPluginHost ----

const std::string kCardPayload = R"({"back":"<b>mitochondria</b>","card_id":"c1","card_state":"review",)"
                                 R"("front":"What is the powerhouse of the cell?","interval":3,"settings":{}})";

std::shared_ptr<const Module> compiled(const Bytes& bytes) {
  auto module = compile_module(bytes);
  if (!module) std::abort();
  return *module;
}

travik::plugins::WasmPluginHost host_of(const Bytes& bytes) {
  return travik::plugins::WasmPluginHost(travik::plugins::PluginManifest{}, compiled(bytes));
}

// Shaped like a compiled C plugin: the three host imports, 2 pages of memory,
// a stack-pointer global, a table of up to 512 function pointers, an 8 KB
// data segment and `functions` small functions, one of which the hook calls
// between reading its input and writing its output.
Bytes many_functions_module(uint32_t functions) {
  ModuleBuilder b;
  const uint32_t nothing = import_host_calls(b);
  const uint32_t unary = b.type({V::I32}, {V::I32});
  b.memory(2);
  b.export_memory("memory");
  b.global(V::I32, true, i32_const(65536));
  const Bytes body = cat({{0x20, 0x00}, i32_const(31), {0x6C}, i32_const(7), {0x6A}});  // x * 31 + 7
  std::vector<uint32_t> indices;
  for (uint32_t f = 0; f < functions; ++f) indices.push_back(b.function(unary, body));
  const uint32_t table_size = std::min<uint32_t>(functions, 512);
  b.table(table_size);
  b.elements(0, std::vector<uint32_t>(indices.begin(), indices.begin() + table_size));
  const Bytes hook = cat({{0x10, 0x00, 0x21, 0x00},
                          i32_const(16384),
                          {0x10, 0x01},  // len; get_input(16384)
                          i32_const(5),
                          {0x10},
                          leb(indices[functions / 2]),
                          {0x1A},  // one function
                          i32_const(16384),
                          {0x20, 0x00, 0x10, 0x02}});  // set_output(16384, len)
  b.export_function("on_before_review", b.function(nothing, hook, {0x01, 0x01, 0x7F}));
  b.data(1024, std::string(8 * 1024, 'x'));
  return b.build();
}

void BM_HookCallManyFunctions(benchmark::State& state) {
  const uint32_t functions = static_cast<uint32_t>(state.range(0));
  const auto host = host_of(many_functions_module(functions));
  for (auto _ : state) {
    auto output = host.call_hook("on_before_review", kCardPayload);
    if (!output || !*output) state.SkipWithError("the hook gave no output");
    benchmark::DoNotOptimize(output);
  }
  state.counters["functions"] = functions;
}
BENCHMARK(BM_HookCallManyFunctions)->Arg(2'000)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// ---- hook calls that run until the fuel is gone ----

// loop { body; br 0 }: never ends by itself.
Bytes forever(const Bytes& body) { return cat({{0x03, 0x40}, body, {0x0C, 0x00, 0x0B}}); }

struct CostlyHook {
  const char* name;
  Bytes (*module)();
  size_t input_bytes;
};

Bytes plain_spin() {
  ModuleBuilder b;
  b.export_function("on_after_review", b.function(b.type({}, {}), forever({})));
  return b.build();
}

// A stream of 64-bit divisions, among the slowest single instructions.
Bytes divisions() {
  ModuleBuilder b;
  const Bytes body = cat({{0x20, 0x00, 0x42, 0x07, 0x80, 0x21, 0x00}});  // x = x / 7 (i64.div_u)
  b.export_function("on_after_review", b.function(b.type({}, {}), forever(body), {0x01, 0x01, 0x7E}));
  return b.build();
}

Bytes empty_calls() {
  ModuleBuilder b;
  const uint32_t nothing = b.type({}, {});
  const uint32_t callee = b.function(nothing, {});
  b.export_function("on_after_review", b.function(nothing, forever(cat({{0x10}, leb(callee)}))));
  return b.build();
}

Bytes indirect_calls() {
  ModuleBuilder b;
  const uint32_t nothing = b.type({}, {});
  const uint32_t callee = b.function(nothing, {});
  b.table(1);
  b.elements(0, {callee});
  // call_indirect (type nothing) (table 0) with index 0
  b.export_function("on_after_review", b.function(nothing, forever(cat({i32_const(0), {0x11}, leb(nothing), {0x00}}))));
  return b.build();
}

Bytes calls_with_many_locals() {
  ModuleBuilder b;
  const uint32_t nothing = b.type({}, {});
  const uint32_t callee = b.function(nothing, {}, cat({{0x01}, leb(50'000), {0x7E}}));
  b.export_function("on_after_review", b.function(nothing, forever(cat({{0x10}, leb(callee)}))));
  return b.build();
}

Bytes branches_carrying_values() {
  constexpr size_t kCarried = 1000;
  ModuleBuilder b;
  const uint32_t loop_type = b.type(std::vector<V>(kCarried, V::I32), std::vector<V>(kCarried, V::I32));
  Bytes body;
  for (size_t i = 0; i < kCarried; ++i) append(body, i32_const(0));
  // loop (param i32 x 1000): push one more, br 0 carries the top 1000
  append(body, cat({{0x03}, leb(loop_type), i32_const(7), {0x0C, 0x00, 0x0B}}));
  for (size_t i = 0; i < kCarried; ++i) body.push_back(0x1A);
  b.export_function("on_after_review", b.function(b.type({}, {}), body));
  return b.build();
}

// The three host imports and 256 exported pages; `body` loops in the hook.
Bytes host_copy_module(const Bytes& body) {
  ModuleBuilder b;
  b.import_function("env", "get_input", b.type({V::I32}, {}));
  b.import_function("env", "set_output", b.type({V::I32, V::I32}, {}));
  b.memory(256);
  b.export_memory("memory");
  b.export_function("on_after_review", b.function(b.type({}, {}), forever(body)));
  return b.build();
}

Bytes output_copies() { return host_copy_module(cat({i32_const(0), i32_const(16 << 20), {0x10, 0x01}})); }
Bytes input_copies() { return host_copy_module(cat({i32_const(0), {0x10, 0x00}})); }
Bytes memory_fills() {
  return host_copy_module(cat({i32_const(0), i32_const(0xAB), i32_const(16 << 20), {0xFC, 0x0B, 0x00}}));
}
Bytes memory_copies() {
  return host_copy_module(cat({i32_const(0), i32_const(8 << 20), i32_const(8 << 20), {0xFC, 0x0A, 0x00, 0x00}}));
}

Bytes table_fills() {
  ModuleBuilder b;
  b.table(65'536);
  // table.fill 0 (0, ref.null func, 65536)
  b.export_function(
      "on_after_review",
      b.function(b.type({}, {}), forever(cat({i32_const(0), {0xD0, 0x70}, i32_const(65'536), {0xFC, 0x11, 0x00}}))));
  return b.build();
}

// Grows from 1 to 256 pages one page at a time, then spins.
Bytes growth_then_spin() {
  ModuleBuilder b;
  b.memory(1);
  const Bytes grow = cat({{0x02, 0x40},
                          forever(cat({{0x3F, 0x00},
                                       i32_const(256),
                                       {0x4F, 0x0D, 0x01},  // size >= 256: out
                                       i32_const(1),
                                       {0x40, 0x00, 0x1A}})),  // grow(1)
                          {0x0B}});
  b.export_function("on_after_review", b.function(b.type({}, {}), cat({grow, forever({})})));
  return b.build();
}

// 256 pages of initial memory and a start function that spins: the whole
// budget is spent in instantiation.
Bytes spinning_start() {
  ModuleBuilder b;
  b.memory(256);
  b.start(b.function(b.type({}, {}), forever({})));
  return b.build();
}

const CostlyHook kCostlyHooks[] = {
    {"spin", plain_spin, 0},
    {"i64.div_u", divisions, 0},
    {"call", empty_calls, 0},
    {"call_indirect", indirect_calls, 0},
    {"call with 50,000 locals", calls_with_many_locals, 0},
    {"br carrying 1,000 values", branches_carrying_values, 0},
    {"set_output of 16 MiB", output_copies, 0},
    {"get_input of 1 MiB", input_copies, 1 << 20},
    {"memory.fill of 16 MiB", memory_fills, 0},
    {"memory.copy of 8 MiB", memory_copies, 0},
    {"table.fill of 65,536", table_fills, 0},
    {"memory.grow by 1 page to 256, then spin", growth_then_spin, 0},
    {"start function spins, 256 pages", spinning_start, 0},
};

void BM_FuelBoundHook(benchmark::State& state) {
  const CostlyHook& costly = kCostlyHooks[state.range(0)];
  const auto host = host_of(costly.module());
  const std::string input(costly.input_bytes, 'a');
  for (auto _ : state) {
    auto result = host.call_hook("on_after_review", input);
    if (result || result.error().message().find("fuel exhausted") == std::string::npos) {
      state.SkipWithError("the hook did not run out of fuel");
    }
  }
  state.SetLabel(costly.name);
}
BENCHMARK(BM_FuelBoundHook)->DenseRange(0, std::size(kCostlyHooks) - 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The C library serves large blocks from fresh mappings until the first
  // such block is freed; from then on it keeps them on its heap and hands
  // back pages already touched. Which of the two a benchmark met depended on
  // what ran before it in the program (a 16 MiB copy took 3 ms or 18 ms).
  // The thresholds are fixed where a running application's end up (32 MiB
  // for a mapping, twice that before the heap gives memory back), so every
  // call is measured as in a process that has been running a while.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
