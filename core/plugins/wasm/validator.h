// Module-level validation: index spaces, limits, constant expressions,
// exports and segments; every function body is compiled on the way.
#pragma once

#include "core/plugins/wasm/error.h"
#include "core/plugins/wasm/module.h"

namespace travik::plugins::wasm {

Expected<void> validate_module(Module& module);

}  // namespace travik::plugins::wasm
