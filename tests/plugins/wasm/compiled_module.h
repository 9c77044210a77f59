// A module the test expects to compile: a compile error fails the test that
// asked, with the compiler's message, and gives a null module.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/plugins/wasm/compile.h"
#include "tests/plugins/wasm/module_builder.h"

namespace travik::plugins::wasm::testing {

inline std::shared_ptr<const Module> compiled(const Bytes& bytes) {
  auto module = compile_module(bytes);
  EXPECT_TRUE(module) << module.error().message;
  return module ? *module : nullptr;
}

}  // namespace travik::plugins::wasm::testing
