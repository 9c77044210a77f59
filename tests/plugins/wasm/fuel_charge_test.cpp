// Work that one instruction can set off in bulk is paid for in fuel, so the
// fuel of one plugin call bounds its running time: zeroing the locals of a
// call, branching with many values, growing memory.
#include <gtest/gtest.h>

#include "core/plugins/wasm/compile.h"
#include "core/plugins/wasm/plugin_limits.h"
#include "core/plugins/wasm/store.h"
#include "tests/plugins/wasm/compiled_module.h"
#include "tests/plugins/wasm/module_builder.h"

namespace travik::plugins::wasm::testing {
namespace {

using V = ValType;

constexpr uint32_t kPage = 65536;

// loop { body; counter += 1; br_if 0 (counter < times) }, with the counter in
// local `counter`.
Bytes repeat(const Bytes& body, int32_t times, uint8_t counter) {
  return cat({{0x03, 0x40},
              body,
              {0x20, counter},
              i32_const(1),
              {0x6A, 0x22, counter},
              i32_const(times),
              {0x49, 0x0D, 0x00},
              {0x0B}});
}

// "run" calls, `times` over, a function that takes nothing and declares
// 40,000 i64 locals, which every call must zero.
Bytes many_locals_module(int32_t times) {
  ModuleBuilder b;
  const uint32_t nothing = b.type({}, {});
  const uint32_t callee = b.function(nothing, {}, cat({{0x01}, leb(40'000), {0x7E}}));
  b.export_function("run", b.function(nothing, repeat(cat({{0x10}, leb(callee)}), times, 0), {0x01, 0x01, 0x7F}));
  return b.build();
}

// "run" keeps 1,000 values on a loop's label and branches back `times` over
// with one more value above them, so that every branch moves all 1,000.
Bytes carried_values_module(int32_t times) {
  constexpr size_t kCarried = 1000;
  ModuleBuilder b;
  const uint32_t loop_type = b.type(std::vector<V>(kCarried, V::I32), std::vector<V>(kCarried + 1, V::I32));
  const uint32_t run_type = b.type({}, std::vector<V>(kCarried + 1, V::I32));
  Bytes body;
  for (size_t i = 0; i < kCarried; ++i) append(body, i32_const(0));
  append(body, cat({{0x03},
                    leb(loop_type),
                    i32_const(7),
                    {0x20, 0x00},
                    i32_const(1),
                    {0x6A, 0x22, 0x00},
                    i32_const(times),
                    {0x49, 0x0D, 0x00},
                    {0x0B}}));
  b.export_function("run", b.function(run_type, body, {0x01, 0x01, 0x7F}));
  return b.build();
}

TEST(FuelCharge, CostlyPatternsRunOutOfFuelWhileFewRepetitionsFit) {
  struct Case {
    const char* what;
    Bytes (*module)(int32_t times);
    int32_t costly_times;
  };
  // 2,000 calls zero 80,000,000 locals; 100,000 branches move 100,000,000
  // values: either is more than the 50,000,000 units of one plugin call.
  const Case cases[] = {
      {"zeroing declared locals on every call", many_locals_module, 2'000},
      {"branching with many values", carried_values_module, 100'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t times : {10, c.costly_times}) {
      Store store(plugin_store_limits());
      Instance* instance = *store.instantiate(compiled(c.module(times)), {});
      auto ran = store.call(*instance, "run", {});
      if (times == 10) {
        EXPECT_TRUE(ran) << ran.error().message;
      } else if (ran) {
        ADD_FAILURE() << "ran " << times << " times within the fuel";
      } else {
        EXPECT_EQ(ran.error().kind, ErrorKind::Trap);
        EXPECT_EQ(ran.error().message, "fuel exhausted");
        EXPECT_EQ(store.fuel(), 0u);
      }
    }
  }
}

// One page of memory, no maximum; "grow"(pages) returns memory.grow(pages).
Bytes growing_module() {
  ModuleBuilder b;
  b.memory(1);
  b.export_function("grow", b.function(b.type({V::I32}, {V::I32}), {0x20, 0x00, 0x40, 0x00}));
  return b.build();
}

TEST(FuelCharge, MemoryGrowIsPaidPerByteAdded) {
  const auto module = compiled(growing_module());
  const std::vector<Value> pages{Value::i32(255)};

  StoreLimits small = plugin_store_limits();
  small.fuel = 1'000'000;  // less than the 255 * 65,536 = 16,711,680 bytes asked for
  Store poor(small);
  Instance* starved = *poor.instantiate(module, {});
  auto refused = poor.call(*starved, "grow", pages);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "fuel exhausted");
  EXPECT_EQ(starved->memories[0]->pages(), 1u);

  Store store(plugin_store_limits());
  Instance* instance = *store.instantiate(module, {});
  auto grown = store.call(*instance, "grow", pages);
  ASSERT_TRUE(grown) << grown.error().message;
  EXPECT_EQ((*grown)[0].as_i32(), 1);
  EXPECT_EQ(instance->memories[0]->pages(), 256u);
  EXPECT_GE(kPluginFuel - store.fuel(), 255u * kPage);
}

TEST(FuelCharge, GrowingOnePageAtATimeMovesTheMemoryOnlyLogarithmicallyOften) {
  Store store(plugin_store_limits());
  Instance* instance = *store.instantiate(compiled(growing_module()), {});
  const MemoryInstance& memory = *instance->memories[0];
  int moves = 0;
  for (int i = 0; i < 255; ++i) {
    const uint8_t* before = memory.bytes.data();
    store.set_fuel(kPluginFuel);
    auto grown = store.call(*instance, "grow", std::vector<Value>{Value::i32(1)});
    ASSERT_TRUE(grown) << grown.error().message;
    if (memory.bytes.data() != before) ++moves;
  }
  EXPECT_EQ(memory.pages(), 256u);
  // Doubling from 1 to 256 pages moves it 8 times; one page at a time, 255.
  EXPECT_LE(moves, 8);
}

}  // namespace
}  // namespace travik::plugins::wasm::testing
