/*
 * Drives WasmPluginHost with small test modules to pin down what a hook call gives back: a text,
 * no answer or an error. Input and output cross through host functions that the module imports,
 * and the tests cover odd uses of these, their cost in fuel, and the limits on memory and
 * start-up. The operations named after hooks are checked for what they do when the export is
 * missing. At the end several threads call one host at the same time.
 */
#include "core/plugins/wasm_plugin_host.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/plugins/wasm/compile.h"
#include "tests/plugins/wasm/module_builder.h"
#include "tests/support/plugins/test_plugins.h"

namespace travik::plugins {
namespace {

using testing::read_test_plugin;

// Compiles a test plugin by name without any signature or pin, under a manifest that holds little
// more than the id. EXPECT is used because ASSERT works only in functions returning void; after a
// compile error the host is therefore still built, around a null module.
WasmPluginHost host_of(const std::string& name) {
  auto module = wasm::compile_module(read_test_plugin(name));
  EXPECT_TRUE(module.has_value()) << name << ": " << module.error().message;
  PluginManifest manifest;
  manifest.id = name;
  return WasmPluginHost(manifest, module ? *module : nullptr);
}

// The answer, or the error text in its place.
std::optional<std::string> answer(const Result<std::optional<std::string>>& result) {
  if (!result) return "error: " + result.error().message();
  return *result;
}

// For calls that should fail: a success gives a fixed text that none of the expected messages
// match.
std::string message_of(const Result<std::optional<std::string>>& result) {
  return result ? "<no error>" : result.error().message();
}

TEST(WasmPluginHostTest, OutputRulesOfTheHostFunctions) {
  struct Case {
    const char* export_name;
    std::optional<std::string> output;
  };
  // All of these end as successes. A missing export, one of the wrong type and one that sets no
  // output give the same nullopt, so a caller cannot tell them apart, and an output set to empty
  // counts as none.
  const Case cases[] = {
      {"echo", "the input"},
      {"length_twice", "second"},
      {"input_past_end", "first"},
      {"output_too_long", "first"},
      {"output_past_end", "first"},
      {"output_twice", "second"},
      {"output_emptied", std::nullopt},
      {"no_output", std::nullopt},
      {"takes_param", std::nullopt},  // not a hook: treated as absent
      {"not_a_hook", std::nullopt},
      {"missing_export", std::nullopt},
  };
  WasmPluginHost host = host_of("host_probe");
  for (const auto& c : cases) {
    auto result = host.call_hook(c.export_name, "the input");
    ASSERT_TRUE(result.has_value()) << c.export_name << ": " << result.error().message();
    EXPECT_EQ(*result, c.output) << c.export_name;
  }
}

TEST(WasmPluginHostTest, FailuresCarryTheirTexts) {
  WasmPluginHost probe = host_of("host_probe");
  // The text is checked after the hook has run, so this message lacks the "execution failed"
  // wording of the cases below.
  EXPECT_EQ(message_of(probe.call_hook("bad_utf8", "")),
            "Invalid UTF-8 from WASM output: invalid byte sequence at offset 0");

  auto looped = probe.call_hook("loop_forever", "");
  EXPECT_TRUE(message_of(looped).starts_with("WASM hook 'loop_forever' execution failed: ")) << message_of(looped);
  // Each call has its own fuel: the exhausted budget is not carried over.
  EXPECT_EQ(answer(probe.call_hook("echo", "again")), std::optional<std::string>("again"));

  auto grown = probe.call_hook("grow_past_cap", "");
  EXPECT_TRUE(message_of(grown).starts_with("WASM hook 'grow_past_cap' execution failed: ")) << message_of(grown);

  // These modules do compile, or host_of would fail the test. They are refused at instantiation,
  // which takes place inside call_hook and not when the host is made.
  for (const char* name : {"start_loops", "pages_257", "imports_log"}) {
    auto result = host_of(name).call_hook("on_after_review", "");
    EXPECT_TRUE(message_of(result).starts_with("WASM instantiation failed: ")) << name << ": " << message_of(result);
    // error() may be read only on a failure, so an unexpected success is mapped to a different
    // kind, which fails the comparison.
    EXPECT_EQ(result.has_value() ? TravikError::Kind::Database : result.error().kind(), TravikError::Kind::Internal);
  }
  // A WebAssembly page is 64 KiB, so 256 pages are 16 MiB. That much is still allowed; 'pages_257'
  // above is refused.
  EXPECT_TRUE(host_of("pages_256").on_after_review("{}").has_value());
}

// A hook "on_after_review" over 256 exported pages that, `times` over, calls
// get_input(0) or set_output(0, 16 MiB).
std::vector<uint8_t> copying_module(bool output, int32_t times) {
  using namespace wasm::testing;
  using V = wasm::ValType;
  ModuleBuilder b;
  // The import must be added before the hook function, because imports come first in a module's
  // function numbering. The call in the body uses the index returned here.
  const uint32_t import = output ? b.import_function("env", "set_output", b.type({V::I32, V::I32}, {}))
                                 : b.import_function("env", "get_input", b.type({V::I32}, {}));
  b.memory(256);
  b.export_memory("memory");
  // 16 << 20 bytes is exactly the 256 pages declared above, so the range given to set_output ends
  // where the memory ends and is still valid.
  const Bytes copy =
      output ? cat({i32_const(0), i32_const(16 << 20), {0x10}, leb(import)}) : cat({i32_const(0), {0x10}, leb(import)});
  // loop { copy; i += 1; br_if 0 (i < times) }
  const Bytes body = cat(
      {{0x03, 0x40}, copy, {0x20, 0x00}, i32_const(1), {0x6A, 0x22, 0x00}, i32_const(times), {0x49, 0x0D, 0x00, 0x0B}});
  // The last argument declares the i32 counter, which WebAssembly starts at zero. The test follows
  // the copy: with times = 2 the counter becomes 1 and loops, then 2 and stops, after two copies.
  b.export_function("on_after_review", b.function(b.type({}, {}), body, {0x01, 0x01, 0x7F}));
  return b.build();
}

TEST(WasmPluginHostTest, CopiesThroughTheHostFunctionsArePaidPerByte) {
  struct Case {
    const char* what;
    bool output;
    size_t input_size;
    int32_t costly_times;
  };
  // 4 x 16 MiB and 60 x 1 MiB are both more bytes than the 50,000,000 units
  // of fuel of one call; 2 and 10 copies fit.
  const Case cases[] = {
      {"set_output of 16 MiB", true, 0, 4},
      {"get_input of 1 MiB", false, 1 << 20, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string input(c.input_size, 'a');
    // In bytes, the cheap runs copy 33,554,432 and 10,485,760, the costly ones 67,108,864 and
    // 62,914,560. The cheap run comes first to show that one large copy is not refused for its
    // size; only the sum runs out of fuel.
    for (int32_t times : {c.output ? 2 : 10, c.costly_times}) {
      auto module = wasm::compile_module(copying_module(c.output, times));
      ASSERT_TRUE(module) << module.error().message;
      WasmPluginHost host(PluginManifest{}, *module);
      auto result = host.call_hook("on_after_review", input);
      if (times != c.costly_times) {
        EXPECT_TRUE(result.has_value()) << message_of(result);
      } else {
        EXPECT_EQ(message_of(result), "WASM hook 'on_after_review' execution failed: fuel exhausted");
      }
    }
  }
}

TEST(WasmPluginHostTest, HookOperationsShapeTheirInput) {
  WasmPluginHost only_output = host_of("only_set_output");
  EXPECT_EQ(answer(only_output.on_review_override("{}", "{}")), std::optional<std::string>("ok"));
  // No export for the hook: the payload passes unchanged, no answer, no effect.
  EXPECT_EQ(only_output.on_before_review(R"({"a":1})").value_or("error"), R"({"a":1})");
  EXPECT_EQ(answer(only_output.on_import_format("csv", {})), std::optional<std::string>());
  EXPECT_TRUE(only_output.on_cards_imported("{}").has_value());

  // The probe's "echo" stands in for a hook that hands back its input.
  WasmPluginHost probe = host_of("host_probe");
  // Made by count, because a string literal would end at the NUL when turned into a std::string.
  std::string nul(1, '\0');
  auto echo = [&](std::string input) { return probe.call_hook("echo", std::move(input)).value().value_or(""); };
  // The NUL in the middle survives both copies, so the texts are bounded by length and not by a
  // terminator. The bytes of "abc" are "YWJj" in base64.
  EXPECT_EQ(echo("apkg" + nul + sig_to_b64({'a', 'b', 'c'})), "apkg" + nul + "YWJj");

  WasmPluginHost review = host_of("review_plugin");
  EXPECT_EQ(answer(review.on_import_format("", {'a', 'b', 'c'})), std::optional<std::string>());
  auto deck = review.on_import_format("csv", {'x'});
  ASSERT_TRUE(deck.has_value() && deck->has_value());
  EXPECT_TRUE((*deck)->starts_with(R"({"deck_name":"From plugin")"));
  EXPECT_EQ(answer(review.on_review_override(R"({"card_id":"c"})", R"({"rating":"good"})")),
            std::optional<std::string>(R"({"interval":42})"));
}

TEST(WasmPluginHostTest, ConcurrentCallsAreIndependent) {
  WasmPluginHost host = host_of("host_probe");
  std::vector<std::thread> threads;
  // Sized before the threads start, and each thread writes only its own element, so no lock is
  // needed.
  std::vector<std::string> outputs(4);
  for (size_t i = 0; i < outputs.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 20; ++round) {
        auto output = host.call_hook("echo", "thread " + std::to_string(i));
        // Leaves the slot empty, so a wrong answer in any of the 20 rounds shows up in the
        // comparison after the join.
        if (!output || !*output || **output != "thread " + std::to_string(i)) return;
      }
      outputs[i] = "ok";
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(outputs, std::vector<std::string>(4, "ok"));
}

}  // namespace
}  // namespace travik::plugins
