/*
 * Decodes first, then lets validation work on that same Module, and moves it into shared const
 * storage only after both have succeeded.
 */
#include "core/plugins/wasm/compile.h"

#include "core/plugins/wasm/decoder.h"
#include "core/plugins/wasm/try.h"
#include "core/plugins/wasm/validator.h"

namespace travik::plugins::wasm {

Expected<std::shared_ptr<const Module>> compile_module(std::span<const uint8_t> bytes) {
  TRY_ASSIGN(module, decode_module(bytes));
  TRY(validate_module(module));
  return std::make_shared<const Module>(std::move(module));
}

}  // namespace travik::plugins::wasm
