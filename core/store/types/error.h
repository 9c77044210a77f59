// The one error type of the core: every fallible core function returns
// Result<T>, a std::expected holding either the value or a TravikError.
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace travik {

class TravikError {
 public:
  // Declaration order is part of the contract (the facade maps by kind).
  enum class Kind {
    Database,
    NotFound,
    InvalidInput,
    Serialization,
    Internal,
    AiProvider,
    DocumentProcessing,
    AiGeneration,
  };

  static TravikError database(std::string message) { return {Kind::Database, std::move(message)}; }
  static TravikError not_found(std::string entity, std::string id) {
    return {Kind::NotFound, std::move(entity), std::move(id)};
  }
  static TravikError invalid_input(std::string message) { return {Kind::InvalidInput, std::move(message)}; }
  static TravikError serialization(std::string message) { return {Kind::Serialization, std::move(message)}; }
  static TravikError internal(std::string message) { return {Kind::Internal, std::move(message)}; }
  static TravikError ai_provider(std::string message) { return {Kind::AiProvider, std::move(message)}; }
  static TravikError document_processing(std::string message) { return {Kind::DocumentProcessing, std::move(message)}; }
  static TravikError ai_generation(std::string message) { return {Kind::AiGeneration, std::move(message)}; }

  Kind kind() const { return kind_; }
  // The payload text. For NotFound this is the entity word ("Card", "Deck").
  const std::string& message() const { return message_; }
  const std::string& entity() const { return message_; }
  // The id that was looked up; empty for every kind but NotFound.
  const std::string& id() const { return id_; }

  // The display text, e.g. "Database error: UNIQUE constraint failed: ...".
  std::string display() const;

  bool operator==(const TravikError&) const = default;

 private:
  TravikError(Kind kind, std::string message, std::string id = {})
      : kind_(kind), message_(std::move(message)), id_(std::move(id)) {}

  Kind kind_;
  std::string message_;
  std::string id_;
};

template <class T>
using Result = std::expected<T, TravikError>;
using Status = Result<void>;

// Shorthand for the error branch: `return fail(TravikError::internal("..."));`
inline std::unexpected<TravikError> fail(TravikError error) { return std::unexpected<TravikError>(std::move(error)); }

}  // namespace travik
