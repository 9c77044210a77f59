// The only error the application sees, and its conversion from TravikError.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/store/types/error.h"

namespace travik::facade {

// How a failure of the core's AI provider kind begins its message once it is
// a Database error: the application tells a failed model call by it.
inline constexpr std::string_view kAiProviderMessagePrefix = "AI provider: ";
// Likewise for a failure of card generation; one that a model call caused
// names that call's failure after the step ("planner call failed: AI
// provider error: ...").
inline constexpr std::string_view kAiGenerationMessagePrefix = "AI generation: ";

class FfiError {
 public:
  // Declaration order is part of the contract with the application.
  enum class Kind { Database, NotFound, InvalidInput, Crypto };

  FfiError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  static FfiError database(std::string message) { return {Kind::Database, std::move(message)}; }
  static FfiError not_found(std::string message) { return {Kind::NotFound, std::move(message)}; }
  static FfiError invalid_input(std::string message) { return {Kind::InvalidInput, std::move(message)}; }
  static FfiError crypto(std::string message) { return {Kind::Crypto, std::move(message)}; }

  // NotFound keeps "{entity} with id '{id}'"; kinds the application does
  // not know become Database errors with a prefix naming the kind.
  static FfiError from(const TravikError& error);

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  std::string display() const;

  bool operator==(const FfiError&) const = default;

 private:
  Kind kind_;
  std::string message_;
};

template <class T>
using FfiResult = std::expected<T, FfiError>;

inline std::unexpected<FfiError> ffi_fail(FfiError error) { return std::unexpected<FfiError>(std::move(error)); }

// Lifts a core result into a facade result, converting the error.
template <class T>
FfiResult<T> lift(Result<T>&& result) {
  if (!result) return ffi_fail(FfiError::from(result.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

}  // namespace travik::facade
