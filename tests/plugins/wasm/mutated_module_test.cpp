// Bytes that are almost a module: each test-suite module damaged at random
// (bytes changed, dropped or inserted, with a fixed seed) must be refused
// cleanly or, when it still validates, run under fuel to a result or a trap.
// Run under the sanitizers, this is where a hole in the validator shows.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/plugins/wasm/compile.h"
#include "core/plugins/wasm/store.h"
#include "tests/plugins/wasm/module_builder.h"
#include "tests/plugins/wasm/suite_host_module.h"
#include "tests/support/temp_dir.h"

namespace travik::plugins::wasm::testing {
namespace {

std::vector<Bytes> suite_modules(const std::vector<std::string>& scripts) {
  std::vector<Bytes> modules;
  const auto dir = travik::testing::fixtures_dir() / "wasm-testsuite";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    if (entry.path().extension() != ".wasm") continue;
    for (const std::string& script : scripts) {
      if (file.rfind(script + ".", 0) == 0) {
        std::ifstream in(entry.path(), std::ios::binary);
        modules.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    }
  }
  return modules;
}

Bytes mutate(Bytes bytes, std::mt19937& random) {
  const int edits = 1 + static_cast<int>(random() % 3);
  for (int e = 0; e < edits && bytes.size() > 8; ++e) {
    const size_t at = 8 + random() % (bytes.size() - 8);
    switch (random() % 3) {
      case 0: bytes[at] = static_cast<uint8_t>(random()); break;
      case 1: bytes.erase(bytes.begin() + static_cast<ptrdiff_t>(at)); break;
      default: bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(at), static_cast<uint8_t>(random())); break;
    }
  }
  return bytes;
}

// Calls every exported function with zero arguments of its parameter types.
void run_exports(Store& store, Instance& instance) {
  for (const Export& exp : instance.module->exports) {
    if (exp.kind != ExternKind::Func) continue;
    FunctionInstance& function = *instance.functions[exp.index];
    std::vector<Value> args;
    for (ValType type : function.type->params) args.push_back(Value{type, 0});
    store.set_fuel(100'000);
    auto result = store.call(function, args);
    if (result) {
      EXPECT_EQ(result->size(), function.type->results.size());
    } else {
      EXPECT_EQ(result.error().kind, ErrorKind::Trap) << result.error().message;
    }
  }
}

TEST(MutatedModule, IsRefusedOrRunsToAResultOrATrap) {
  const auto modules = suite_modules({"block", "br_table", "call_indirect", "loop", "memory_copy", "table_copy", "bulk",
                                      "select", "ref_func", "local_tee", "stack", "unreached-valid"});
  ASSERT_FALSE(modules.empty());
  std::mt19937 random(20261216);
  int compiled = 0;
  for (int round = 0; round < 20; ++round) {
    for (const Bytes& original : modules) {
      const Bytes bytes = mutate(original, random);
      auto module = compile_module(bytes);
      if (!module) continue;
      ++compiled;
      StoreLimits limits;
      limits.max_memory_pages = 16;
      Store store(limits);
      Imports imports;
      define_spectest(store, imports);
      auto instance = store.instantiate(*module, imports);
      if (instance) run_exports(store, **instance);
    }
  }
  // Some damage leaves a valid module (a changed constant, say); those ran.
  EXPECT_GT(compiled, 0);
}

}  // namespace
}  // namespace travik::plugins::wasm::testing
