// Early-return helpers for Expected<T> inside the interpreter's own sources.
#pragma once

#define WASM_CONCAT_INNER(a, b) a##b
#define WASM_CONCAT(a, b) WASM_CONCAT_INNER(a, b)

// Evaluates `expr`; on error returns it from the enclosing function,
// otherwise binds the value to `var`.
#define TRY_ASSIGN(var, expr)                                                                \
  auto WASM_CONCAT(var, _result) = (expr);                                                   \
  if (!WASM_CONCAT(var, _result)) return std::unexpected(WASM_CONCAT(var, _result).error()); \
  auto var = std::move(*WASM_CONCAT(var, _result))

#define TRY(expr)                                                  \
  do {                                                             \
    auto try_result_ = (expr);                                     \
    if (!try_result_) return std::unexpected(try_result_.error()); \
  } while (0)
