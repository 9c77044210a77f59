// Decodes and validates a binary module into an immutable, shareable Module.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/plugins/wasm/error.h"
#include "core/plugins/wasm/module.h"

namespace travik::plugins::wasm {

// Errors: Malformed (not a well-formed binary), Unsupported (SIMD, threads,
// exceptions, tail calls, GC, memory64, ...) or Invalid (fails validation).
Expected<std::shared_ptr<const Module>> compile_module(std::span<const uint8_t> bytes);

}  // namespace travik::plugins::wasm
