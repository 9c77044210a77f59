// Validates one function body and lowers it to the pre-decoded instruction
// stream: block structure becomes jumps with their targets and stack
// adjustments computed here, so execution never searches for a label.
#pragma once

#include <vector>

#include "core/plugins/wasm/error.h"
#include "core/plugins/wasm/module.h"

namespace travik::plugins::wasm {

// `declared_refs[i]` says whether function i may be named by ref.func.
Expected<void> compile_function(const Module& module, const std::vector<bool>& declared_refs, Function& function);

}  // namespace travik::plugins::wasm
