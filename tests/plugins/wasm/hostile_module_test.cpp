// Modules that try to exhaust or escape the sandbox are stopped with an
// error, and the store stays usable afterwards.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/plugins/wasm/compile.h"
#include "core/plugins/wasm/plugin_limits.h"
#include "core/plugins/wasm/store.h"
#include "tests/plugins/wasm/compiled_module.h"
#include "tests/plugins/wasm/module_builder.h"

namespace travik::plugins::wasm::testing {
namespace {

using V = ValType;

// loop br 0 end
const Bytes kSpin = {0x03, 0x40, 0x0C, 0x00, 0x0B};

// Returns the error by value because the store that produced it dies with this function. If
// instantiation succeeds after all, the expectation records a failure and an empty Error goes
// back, so the caller's own checks still run.
Error instantiation_error(const Bytes& bytes, const Imports& imports = {}) {
  Store store(plugin_store_limits());
  auto instance = store.instantiate(compiled(bytes), imports);
  EXPECT_FALSE(instance);
  return instance ? Error{} : instance.error();
}

// The instance that trapped serves the second call too, which shows that running out of fuel
// leaves neither the store nor the instance broken.
TEST(HostileModule, EndlessLoopStopsWhenTheFuelRunsOutAndFreshFuelRunsAgain) {
  ModuleBuilder b;
  const uint32_t nothing = b.type({}, {});
  const uint32_t answer = b.type({}, {V::I32});
  b.export_function("spin", b.function(nothing, kSpin));
  b.export_function("answer", b.function(answer, i32_const(42)));
  Store store(plugin_store_limits());
  Instance* instance = *store.instantiate(compiled(b.build()), {});

  auto spun = store.call(*instance, "spin", {});
  ASSERT_FALSE(spun);
  EXPECT_EQ(spun.error().kind, ErrorKind::Trap);
  EXPECT_EQ(spun.error().message, "fuel exhausted");
  EXPECT_EQ(store.fuel(), 0u);

  // The spin left 0 units behind, so without this the next call would have nothing to pay its
  // instructions with.
  store.set_fuel(kPluginFuel);
  auto answered = store.call(*instance, "answer", {});
  ASSERT_TRUE(answered) << answered.error().message;
  EXPECT_EQ((*answered)[0].as_i32(), 42);
  EXPECT_EQ(store.fuel(), kPluginFuel - 2);  // the constant and the return
}

// The start function runs inside instantiate, so its trap comes back as the error of the
// instantiation and no export has to be called.
TEST(HostileModule, EndlessStartFunctionFailsInstantiation) {
  ModuleBuilder b;
  b.start(b.function(b.type({}, {}), kSpin));
  const Error error = instantiation_error(b.build());
  EXPECT_EQ(error.kind, ErrorKind::Trap);
  EXPECT_EQ(error.message, "fuel exhausted");
}

// The fill covers 16 * 1,048,576 = 16,777,216 bytes, exactly the 256 pages declared, so it stays
// within bounds and only the fuel can stop it.
TEST(HostileModule, BulkFillIsChargedPerByteBeforeItRuns) {
  ModuleBuilder b;
  b.memory(256);
  b.export_memory("memory");
  // memory.fill(0, 0xAB, 16 MiB)
  b.export_function("fill", b.function(b.type({}, {}),
                                       cat({i32_const(0), i32_const(0xAB), i32_const(16 << 20), {0xFC, 0x0B, 0x00}})));
  StoreLimits limits = plugin_store_limits();
  // Enough for the few instructions of the function, but far less than one unit for each of the
  // 16,777,216 bytes.
  limits.fuel = 1'000'000;
  Store store(limits);
  Instance* instance = *store.instantiate(compiled(b.build()), {});
  auto filled = store.call(*instance, "fill", {});
  ASSERT_FALSE(filled);
  EXPECT_EQ(filled.error().message, "fuel exhausted");
  // A fill that was charged while it ran would have written 0xAB here before the trap; a zero
  // shows that the charge came first.
  EXPECT_EQ(instance->exported_memory("memory")->bytes[0], 0);
}

// Both frame sizes must end at the stack limit, not at the fuel limit. If each zeroed local costs
// one unit, 40,000 locals a frame use up 50,000,000 units after 1,250 calls, so the stack has to
// give out before that depth.
TEST(HostileModule, EndlessRecursionExhaustsTheCallStackAndTheStoreStaysUsable) {
  struct Case {
    const char* what;
    Bytes locals;
  };
  const Case cases[] = {
      {"no locals", {0x00}},
      {"many locals per frame", cat({{0x01}, leb(40'000), {0x7E}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleBuilder b;
    const uint32_t nothing = b.type({}, {});
    // The body calls index 0, which is this function itself only because the module imports
    // nothing and this is the first function added. Adding another one above it would break the
    // recursion.
    b.export_function("recurse", b.function(nothing, {0x10, 0x00}, c.locals));  // call 0
    b.export_function("fine", b.function(nothing, {}));
    Store store(plugin_store_limits());
    Instance* instance = *store.instantiate(compiled(b.build()), {});
    auto recursed = store.call(*instance, "recurse", {});
    ASSERT_FALSE(recursed);
    EXPECT_EQ(recursed.error().kind, ErrorKind::Trap);
    EXPECT_EQ(recursed.error().message, "call stack exhausted");
    // No fresh fuel is set in between, so this call also relies on the recursion having left part
    // of the budget.
    EXPECT_TRUE(store.call(*instance, "fine", {}));
  }
}

// The memory starts at the cap of 256 pages and declares no maximum of its own, so it is the
// store's limit that refuses the extra page. The flag trap_on_failed_grow decides whether the
// module sees a trap or the standard result of -1.
TEST(HostileModule, MemoryGrowPastTheCapTrapsInThePluginSandboxAndReportsMinusOneOtherwise) {
  ModuleBuilder b;
  b.memory(256);
  // memory.grow(1)
  b.export_function("grow", b.function(b.type({}, {V::I32}), cat({i32_const(1), {0x40, 0x00}})));
  const Bytes bytes = b.build();

  Store sandbox(plugin_store_limits());
  auto trapped = sandbox.call(**sandbox.instantiate(compiled(bytes), {}), "grow", {});
  ASSERT_FALSE(trapped);
  EXPECT_EQ(trapped.error().message, "memory.grow beyond the memory limit");

  StoreLimits reporting = plugin_store_limits();
  reporting.trap_on_failed_grow = false;
  Store store(reporting);
  auto reported = store.call(**store.instantiate(compiled(bytes), {}), "grow", {});
  ASSERT_TRUE(reported);
  EXPECT_EQ((*reported)[0].as_i32(), -1);
}

// The cap belongs to the store, not to the binary format: 257 pages still compile, and only
// instantiate refuses them. 256 pages of 65,536 bytes are the 16 << 20 bytes checked below.
TEST(HostileModule, InitialMemoryUpTo256PagesInstantiatesAndBeyondFails) {
  for (uint64_t pages : {256u, 257u}) {
    ModuleBuilder b;
    b.memory(pages);
    Store store(plugin_store_limits());
    auto instance = store.instantiate(compiled(b.build()), {});
    if (pages == 256) {
      ASSERT_TRUE(instance) << instance.error().message;
      EXPECT_EQ((*instance)->memories[0]->bytes.size(), 16u << 20);
    } else {
      ASSERT_FALSE(instance);
      EXPECT_EQ(instance.error().message, "memory of 257 pages exceeds the limit of 256 pages");
    }
  }
}

// The sizes are the cap, one element past it, and the largest count that fits 32 bits. For the
// last one, a store that allocated before checking would ask for room for 4,294,967,295
// references.
TEST(HostileModule, TableUpTo65536ElementsInstantiatesAndLargerFailsWithoutAllocating) {
  for (uint64_t elements : {65'536ull, 65'537ull, 0xFFFF'FFFFull}) {
    SCOPED_TRACE(elements);
    ModuleBuilder b;
    b.table(elements);
    Store store(plugin_store_limits());
    auto instance = store.instantiate(compiled(b.build()), {});
    if (elements == 65'536) {
      ASSERT_TRUE(instance) << instance.error().message;
      EXPECT_EQ((*instance)->tables[0]->refs.size(), 65'536u);
    } else {
      ASSERT_FALSE(instance);
      EXPECT_EQ(instance.error().kind, ErrorKind::Trap);
      EXPECT_EQ(instance.error().message,
                fmt::format("table of {} elements exceeds the limit of 65536 elements", elements));
    }
  }
}

// 65,000 + 536 lands exactly on the cap of 65,536 and returns the old size, 65,000. The second
// call asks for one element more, and under the plugin limits that is a trap instead of a -1.
TEST(HostileModule, TableGrowPastTheCapTraps) {
  ModuleBuilder b;
  b.table(65'000);
  // table.grow(ref.null func, n)
  b.export_function("grow", b.function(b.type({V::I32}, {V::I32}), {0xD0, 0x70, 0x20, 0x00, 0xFC, 0x0F, 0x00}));
  Store store(plugin_store_limits());
  Instance* instance = *store.instantiate(compiled(b.build()), {});
  auto fits = store.call(*instance, "grow", std::vector<Value>{Value::i32(536)});
  ASSERT_TRUE(fits) << fits.error().message;
  EXPECT_EQ((*fits)[0].as_i32(), 65'000);
  auto beyond = store.call(*instance, "grow", std::vector<Value>{Value::i32(1)});
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error().message, "table.grow beyond the table limit");
}

TEST(HostileModule, BlockTypeIsATypeIndexOrOneByte) {
  struct Case {
    const char* what;
    Bytes block_type;
    bool valid;
  };
  // Read as signed LEB128, 0xFF 0x7F is -1 and 0xC0 0x7F is -64, the same numbers as the single
  // bytes 0x7F (i32) and 0x40 (empty). A decoder that compared only the decoded number would
  // accept both. 0xFF 0x7E is -129, which is neither a one-byte type nor an index.
  const Case cases[] = {
      {"the value type i32", {0x7F}, true},
      {"type index 0", {0x00}, true},
      {"i32 with a continuation byte before it", {0xFF, 0x7E}, false},
      {"-1 in two bytes", {0xFF, 0x7F}, false},
      {"empty in two bytes", {0xC0, 0x7F}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleBuilder m;
    // As the first type added this has index 0, so the case "type index 0" names it and the block
    // yields the same i32 as the function.
    const uint32_t gives_i32 = m.type({}, {V::I32});
    // block <type> i32.const 1 end
    m.function(gives_i32, cat({{0x02}, c.block_type, i32_const(1), {0x0B}}));
    auto module = compile_module(m.build());
    if (c.valid) {
      EXPECT_TRUE(module) << module.error().message;
    } else {
      ASSERT_FALSE(module);
      EXPECT_EQ(module.error().kind, ErrorKind::Malformed);
    }
  }
}

TEST(HostileModule, ImportsOutsideTheProvidedOnesDoNotLink) {
  // The host function lives in a store of its own, because one set of imports serves three modules
  // that are each instantiated in a different store.
  Store host_store;
  Imports imports;
  imports.define(
      "env", "set_output",
      host_store.add_host_function(FuncType{{V::I32, V::I32}, {}}, [](HostContext&, std::span<const Value>,
                                                                      std::span<Value>) { return Expected<void>{}; }));
  ModuleBuilder log;
  log.import_function("env", "log", log.type({V::I32}, {}));
  const Error error = instantiation_error(log.build(), imports);
  EXPECT_EQ(error.kind, ErrorKind::Unlinkable);
  EXPECT_EQ(error.message, "unknown import env.log");

  // Here the name is found but the signature differs, one i32 against the two provided, so the
  // link must fail on the type.
  ModuleBuilder mismatched;
  mismatched.import_function("env", "set_output", mismatched.type({V::I32}, {}));
  EXPECT_EQ(instantiation_error(mismatched.build(), imports).message, "incompatible import type for env.set_output");

  // The counterpart with the exact signature must link, which shows that the refusals above come
  // from the name and the type.
  ModuleBuilder fitting;
  fitting.import_function("env", "set_output", fitting.type({V::I32, V::I32}, {}));
  Store store(plugin_store_limits());
  EXPECT_TRUE(store.instantiate(compiled(fitting.build()), imports));
}

TEST(HostileModule, OneInstancePerSandboxStore) {
  ModuleBuilder b;
  b.memory(1);
  const auto module = compiled(b.build());
  Store store(plugin_store_limits());
  // The result is dropped, yet the instance still counts against the limit: the store keeps count,
  // not the caller.
  ASSERT_TRUE(store.instantiate(module, {}));
  auto second = store.instantiate(module, {});
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().message, "more than 1 instances");
}

TEST(HostileModule, MalformedAndTruncatedBinariesAreRejected) {
  ModuleBuilder b;
  b.memory(1);
  b.export_function("f", b.function(b.type({V::I32}, {V::I32}), {0x20, 0x00, 0x41, 0x01, 0x6A}));
  const Bytes valid = b.build();
  // The damaged inputs below are made from this module, so their rejection means something only if
  // the intact bytes compile.
  ASSERT_TRUE(compile_module(valid));

  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The first 8 bytes of the valid module are its magic number and version, so the cases built on
  // them fail in the section that follows. 0x01 0x7F announces 127 bytes of types where one is
  // left. The overlong number spells 6 in six bytes, while a 32-bit LEB128 may take five at most.
  const Case cases[] = {
      {"empty", {}},
      {"not a module", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
      {"version 2", {0x00, 0x61, 0x73, 0x6D, 0x02, 0x00, 0x00, 0x00}},
      {"section longer than the file", cat({Bytes(valid.begin(), valid.begin() + 8), {0x01, 0x7F, 0x01}})},
      {"last byte missing", Bytes(valid.begin(), valid.end() - 1)},
      {"unknown section id", cat({Bytes(valid.begin(), valid.begin() + 8), {0x0E, 0x00}})},
      {"overlong LEB128", cat({Bytes(valid.begin(), valid.begin() + 8), {0x01, 0x86, 0x80, 0x80, 0x80, 0x80, 0x00}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto module = compile_module(c.bytes);
    ASSERT_FALSE(module);
    EXPECT_EQ(module.error().kind, ErrorKind::Malformed);
  }
  // Every cut of a valid module is either a shorter valid module (cut at a
  // section boundary) or malformed; none is mistaken for anything else.
  for (size_t length = 0; length < valid.size(); ++length) {
    // Length 0 is the empty input, and at length 8 the bare header remains, which is a complete
    // module without sections. A cut that keeps the declared function but loses its code must be
    // malformed.
    auto module = compile_module(std::span(valid.data(), length));
    if (!module) {
      EXPECT_EQ(module.error().kind, ErrorKind::Malformed) << "cut at " << length << ": " << module.error().message;
    }
  }
}

}  // namespace
}  // namespace travik::plugins::wasm::testing
