// Turns the bytes of a binary module (format version 1) into a Module whose
// function bodies are still raw; validate_module checks and compiles them.
#pragma once

#include <cstdint>
#include <span>

#include "core/plugins/wasm/error.h"
#include "core/plugins/wasm/module.h"

namespace travik::plugins::wasm {

Expected<Module> decode_module(std::span<const uint8_t> bytes);

// Shared with the function compiler: the value type encoded by `byte`.
Expected<ValType> decode_val_type(uint8_t byte);

}  // namespace travik::plugins::wasm
