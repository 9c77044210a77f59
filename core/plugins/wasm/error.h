// Errors of the WebAssembly interpreter. Every fallible operation returns
// Expected<T>; the kind tells a malformed binary from an invalid module, a
// failed link or a trap, so embedders can word their own messages.
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace travik::plugins::wasm {

enum class ErrorKind {
  Malformed,    // the bytes are not a well-formed binary module
  Unsupported,  // the module uses a feature this interpreter refuses
  Invalid,      // well-formed, but fails validation
  Unlinkable,   // an import is missing or of the wrong kind or type
  Trap,         // execution stopped: a trap, exhausted fuel or call stack
};

struct Error {
  ErrorKind kind;
  std::string message;
};

template <class T>
using Expected = std::expected<T, Error>;

inline std::unexpected<Error> wasm_error(ErrorKind kind, std::string message) {
  return std::unexpected<Error>(Error{kind, std::move(message)});
}

// A feature of WebAssembly this runtime does not implement.
inline std::unexpected<Error> unsupported(std::string message) {
  return wasm_error(ErrorKind::Unsupported, std::move(message));
}

}  // namespace travik::plugins::wasm
