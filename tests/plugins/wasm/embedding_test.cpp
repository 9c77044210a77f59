// The embedding API: host functions resolved by module, name and type,
// exported functions called with typed values, exported memory and globals
// shared with the host, and failures returned as values.
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/plugins/wasm/compile.h"
#include "core/plugins/wasm/store.h"
#include "tests/plugins/wasm/compiled_module.h"
#include "tests/plugins/wasm/module_builder.h"

namespace travik::plugins::wasm::testing {
namespace {

using V = ValType;

// A module that reads its input through host functions, upper-cases ASCII
// letters in place and hands the text back:
//   len = get_input_len(); get_input(0);
//   for i in 0..len: if 'a' <= m[i] <= 'z': m[i] -= 32
//   set_output(0, len)
Bytes upper_case_module() {
  ModuleBuilder b;
  const uint32_t len_type = b.type({}, {V::I32});
  const uint32_t ptr_type = b.type({V::I32}, {});
  const uint32_t out_type = b.type({V::I32, V::I32}, {});
  const uint32_t nothing = b.type({}, {});
  // Imported functions are numbered in the order they are added, and the call instructions in the
  // body have 0, 1 and 2 written in by hand. Reordering these three lines would make the body call
  // the wrong functions.
  b.import_function("env", "get_input_len", len_type);  // 0
  b.import_function("env", "get_input", ptr_type);      // 1
  b.import_function("env", "set_output", out_type);     // 2
  // One page is 64 KiB and the module never grows it, so an input written at address 0 has to fit
  // in that.
  b.memory(1);
  // The host functions find the memory by this export name.
  b.export_memory("memory");
  // One unsigned comparison covers both ends of the letter range: 'b' gives 1, which is below 26,
  // while 'A' gives 65 - 97 = -32, which wraps to a huge number and is left alone. The index is
  // tested at the top of the loop, so an empty input leaves at once and sets an empty output.
  const Bytes body = cat({
      {0x10, 0x00, 0x21, 0x00},  // local0 = get_input_len()
      i32_const(0),
      {0x10, 0x01},                                // get_input(0)
      {0x02, 0x40, 0x03, 0x40},                    // block loop
      {0x20, 0x01, 0x20, 0x00, 0x4F, 0x0D, 0x01},  // br_if 1 (i >= len)
      {0x20, 0x01, 0x2D, 0x00, 0x00, 0x21, 0x02},  // c = load8_u(i)
      {0x20, 0x02},
      i32_const('a'),
      {0x6B},  // c - 'a'
      i32_const(26),
      {0x49},        // < 26 (unsigned)
      {0x04, 0x40},  // if
      {0x20, 0x01, 0x20, 0x02},
      i32_const(32),
      {0x6B, 0x3A, 0x00, 0x00},  // store8(i, c - 32)
      {0x0B},                    // end if
      {0x20, 0x01},
      i32_const(1),
      {0x6A, 0x21, 0x01},        // i += 1
      {0x0C, 0x00, 0x0B, 0x0B},  // br 0, end loop, end block
      i32_const(0),
      {0x20, 0x00, 0x10, 0x02},  // set_output(0, len)
  });
  // The last argument declares the three i32 locals: length, index and current character.
  // WebAssembly starts locals at zero, so the index needs no set-up before the loop.
  b.export_function("run", b.function(nothing, body, {0x01, 0x03, 0x7F}));
  return b.build();
}

// The host's side of one run: the module fetches input through the imports and leaves its answer
// in output.
struct TextExchange {
  std::string input;
  std::string output;
};

// The functions are added to the given store, so the imports are meant for instances of that
// store. They hold state by reference, so it must outlive every call made through them.
Imports text_exchange_imports(Store& store, TextExchange& state) {
  Imports imports;
  imports.define("env", "get_input_len",
                 store.add_host_function(FuncType{{}, {V::I32}},
                                         [&state](HostContext&, std::span<const Value>, std::span<Value> results) {
                                           // The span already has one slot for the single result
                                           // declared in the function type, so the value is
                                           // assigned and not appended.
                                           results[0] = Value::i32(static_cast<int32_t>(state.input.size()));
                                           return Expected<void>{};
                                         }));
  imports.define("env", "get_input",
                 store.add_host_function(FuncType{{V::I32}, {}},
                                         [&state](HostContext& context, std::span<const Value> args, std::span<Value>) {
                                           // The memory is looked up through the calling instance
                                           // on each call, so the host function needs no instance
                                           // when it is defined, which is before any exists.
                                           MemoryInstance* memory = context.caller->exported_memory("memory");
                                           std::memcpy(memory->bytes.data() + args[0].as_i32(), state.input.data(),
                                                       state.input.size());
                                           return Expected<void>{};
                                         }));
  imports.define("env", "set_output",
                 store.add_host_function(FuncType{{V::I32, V::I32}, {}},
                                         [&state](HostContext& context, std::span<const Value> args, std::span<Value>) {
                                           MemoryInstance* memory = context.caller->exported_memory("memory");
                                           const char* start =
                                               reinterpret_cast<const char*>(memory->bytes.data()) + args[0].as_i32();
                                           // Copies the text out of the module's memory, so it
                                           // stays valid when that memory changes or goes away
                                           // with the store.
                                           state.output.assign(start, static_cast<size_t>(args[1].as_i32()));
                                           return Expected<void>{};
                                         }));
  return imports;
}

TEST(Embedding, HostFunctionsExchangeTextThroughTheCallersMemory) {
  Store store;
  // Capitals, punctuation and a space are mixed in to show that only lower-case letters change.
  TextExchange state{"Hello, wasm!", ""};
  const Imports imports = text_exchange_imports(store, state);
  auto instance = store.instantiate(compiled(upper_case_module()), imports);
  ASSERT_TRUE(instance) << instance.error().message;
  auto result = store.call(**instance, "run", {});
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(state.output, "HELLO, WASM!");
  // The host sees the same memory the module wrote.
  const auto memory = (*instance)->exported_memory("memory")->data();
  // The text is changed in place at address 0, where get_input put it, and the memory can still be
  // read after the call has returned.
  EXPECT_EQ(std::string(memory.begin(), memory.begin() + 5), "HELLO");
}

TEST(Embedding, HostStartFunctionSeesTheNewInstanceAsItsCaller) {
  ModuleBuilder b;
  const uint32_t nothing = b.type({}, {});
  // The start function is the import itself, so host code runs inside instantiate without any
  // function of the module's own.
  b.start(b.import_function("env", "init", nothing));
  b.memory(1);
  b.export_memory("memory");
  Store store;
  Imports imports;
  imports.define("env", "init",
                 store.add_host_function(
                     FuncType{}, [](HostContext& context, std::span<const Value>, std::span<Value>) -> Expected<void> {
                       // Reported as an error and not asserted, so that it makes instantiate fail
                       // and its text appears in the assertion below.
                       if (context.caller == nullptr) return wasm_error(ErrorKind::Trap, "no caller");
                       // This works only if the new instance has its memory and exports in place
                       // before its start function runs. New memory is filled with zeros, so the
                       // 0x5A found later must have been written here.
                       context.caller->exported_memory("memory")->bytes[7] = 0x5A;
                       return {};
                     }));
  auto instance = store.instantiate(compiled(b.build()), imports);
  ASSERT_TRUE(instance) << instance.error().message;
  EXPECT_EQ((*instance)->exported_memory("memory")->bytes[7], 0x5A);
}

TEST(Embedding, HostFunctionErrorBecomesATrapWithItsText) {
  ModuleBuilder b;
  const uint32_t nothing = b.type({}, {});
  b.import_function("env", "refuse", nothing);
  // The body is a single call of function 0, the import, so the host's error has to pass through a
  // function of the module on its way out.
  b.export_function("run", b.function(nothing, {0x10, 0x00}));
  Store store;
  Imports imports;
  imports.define(
      "env", "refuse",
      store.add_host_function(FuncType{}, [](HostContext&, std::span<const Value>, std::span<Value>) -> Expected<void> {
        return wasm_error(ErrorKind::Trap, "host said no");
      }));
  auto result = store.call(**store.instantiate(compiled(b.build()), imports), "run", {});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ErrorKind::Trap);
  // The host's text comes out unchanged. The "WASM hook ... execution failed" prefix seen in the
  // plugin host tests is not added at this level.
  EXPECT_EQ(result.error().message, "host said no");
}

TEST(Embedding, CallsTakeAndGiveTypedValues) {
  ModuleBuilder b;
  // (i64, f64) -> (f64, i64): swap, with the float doubled
  const uint32_t swap = b.type({V::I64, V::F64}, {V::F64, V::I64});
  // The parameters are locals 0 and 1. The body pushes the float twice and adds, then pushes the
  // integer, which leaves the results in their declared order: 1.25 + 1.25 = 2.5, then -5.
  b.export_function("swap", b.function(swap, {0x20, 0x01, 0x20, 0x01, 0xA0, 0x20, 0x00}));
  Store store;
  // The pointer outlives the temporary result it is taken from, because the instance is held by
  // the store; it must not be used once the store is gone.
  Instance* instance = *store.instantiate(compiled(b.build()), {});

  auto swapped = store.call(*instance, "swap", std::vector{Value::i64(-5), Value::f64(1.25)});
  ASSERT_TRUE(swapped) << swapped.error().message;
  ASSERT_EQ(swapped->size(), 2u);
  EXPECT_EQ((*swapped)[0], Value::f64(2.5));
  EXPECT_EQ((*swapped)[1], Value::i64(-5));

  struct Case {
    const char* what;
    std::vector<Value> args;
    const char* message;
  };
  // Arguments must fit the signature exactly: an i32 is not widened to an i64. Positions in the
  // message count from 0.
  const Case bad[] = {
      {"too few", {Value::i64(1)}, "expected 2 arguments, got 1"},
      {"wrong type", {Value::i32(1), Value::f64(1)}, "argument 0 should be i64"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.what);
    auto result = store.call(*instance, "swap", c.args);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, c.message);
  }
  // At this level a missing export is an error. WasmPluginHost::call_hook turns the same situation
  // into a success without an answer.
  auto missing = store.call(*instance, "nope", {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "no exported function named 'nope'");
}

TEST(Embedding, MutableGlobalImportedFromTheHostIsSharedBothWays) {
  ModuleBuilder b;
  // As the module's first global the import has index 0, the number that both the body of "bump"
  // and the export below refer to.
  b.import_raw("env", "counter", {0x03, 0x7F, 0x01});  // (global (mut i32))
  // counter += 1
  b.export_function("bump", b.function(b.type({}, {}), cat({{0x23, 0x00}, i32_const(1), {0x6A, 0x24, 0x00}})));
  // Exports the imported global again, so the host can look it up by name on the instance.
  b.export_item("counter", 0x03, 0);
  Store store;
  GlobalInstance* counter = store.add_global(GlobalType{V::I32, true}, Value::i32(41));
  Imports imports;
  imports.define("env", "counter", counter);
  Instance* instance = *store.instantiate(compiled(b.build()), imports);
  ASSERT_TRUE(store.call(*instance, "bump", {}));
  // 42 shows both directions at once: the module started from the host's 41, and the host sees the
  // module's write through its own pointer.
  EXPECT_EQ(counter->value().as_i32(), 42);
  // Compares pointers: the export leads to the very global the host added, not to a copy with an
  // equal value.
  EXPECT_EQ(instance->exported_global("counter"), counter);

  // An immutable global does not satisfy a mutable import.
  Store other;
  Imports constant;
  // Name and value type fit the import, so being immutable is what gets this global refused. The
  // refusal comes at linking, before any code could try to write to it.
  constant.define("env", "counter", other.add_global(GlobalType{V::I32, false}, Value::i32(0)));
  auto refused = other.instantiate(compiled(b.build()), constant);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::Unlinkable);
}

TEST(Embedding, OneCompiledModuleServesIndependentStores) {
  const auto module = compiled(upper_case_module());
  for (const char* text : {"first", "second call"}) {
    // Only the compiled module is carried from one text to the next. Memory, host functions and
    // texts are made anew, so nothing from the first run can reach the second.
    Store store;
    TextExchange state{text, ""};
    const Imports imports = text_exchange_imports(store, state);
    ASSERT_TRUE(store.call(**store.instantiate(module, imports), "run", {}));
    std::string expected = text;
    // toupper is undefined for negative values, and char may be signed, hence the cast to unsigned
    // char first.
    for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(state.output, expected);
  }
}

TEST(Embedding, OneCompiledModuleRunsOnSeveralThreadsAtOnce) {
  const auto module = compiled(upper_case_module());
  std::vector<std::string> outputs(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < outputs.size(); ++t) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    // The module and the outputs can be captured by reference, as both outlive the join.
    threads.emplace_back([&module, &outputs, t] {
      for (int round = 0; round < 50; ++round) {
        // Each round has a store of its own, so the threads share nothing but the constant module,
        // and no lock is needed.
        Store store;
        TextExchange state{"thread " + std::to_string(t), ""};
        const Imports imports = text_exchange_imports(store, state);
        auto instance = store.instantiate(module, imports);
        if (!instance || !store.call(**instance, "run", {})) return;
        outputs[t] = state.output;
      }
    });
  }
  // The join has to come before the outputs are read: it makes the threads' writes visible here,
  // and destroying a thread that was not joined would end the program.
  for (std::thread& thread : threads) thread.join();
  for (size_t t = 0; t < outputs.size(); ++t) EXPECT_EQ(outputs[t], "THREAD " + std::to_string(t));
}

}  // namespace
}  // namespace travik::plugins::wasm::testing
