// libFuzzer target for the WebAssembly decoder and validator: any byte
// string must be refused with an error or compiled, never crash or hang. A
// module that compiles is also instantiated under the plugin limits, so a
// start function runs and must be stopped by them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/plugins/wasm/compile.h"
#include "core/plugins/wasm/plugin_limits.h"
#include "core/plugins/wasm/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace travik::plugins::wasm;
  auto module = compile_module(std::span<const uint8_t>(data, size));
  if (!module) return 0;
  Store store(plugin_store_limits());
  (void)store.instantiate(*module, Imports{});  // a start function runs under the fuel limit
  return 0;
}
