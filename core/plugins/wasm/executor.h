// The interpreter loop over the pre-decoded instruction stream.
#pragma once

#include <cstdint>

#include "core/plugins/wasm/error.h"
#include "core/plugins/wasm/runtime.h"

namespace travik::plugins::wasm {

class Store;

// Runs the WebAssembly function `function` whose arguments are in
// stack[0, params); leaves its results in stack[0, results). Charges the
// store's fuel; traps come back as ErrorKind::Trap.
Expected<void> execute(Store& store, FunctionInstance& function, uint64_t* stack);

// Calls a host function with arguments and results in raw slots.
Expected<void> call_host(Store& store, Instance* caller, FunctionInstance& function, uint64_t* slots);

}  // namespace travik::plugins::wasm
