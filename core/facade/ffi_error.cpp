/*
 * Maps core errors to the kinds the application knows and renders them as text; several core kinds
 * fold into Database, so the prefix from() puts into the message is what still tells them apart.
 */
#include "core/facade/ffi_error.h"

#include <fmt/format.h>

namespace travik::facade {

FfiError FfiError::from(const TravikError& error) {
  using K = TravikError::Kind;
  switch (error.kind()) {
    case K::Database: return database(error.message());
    case K::NotFound: return not_found(fmt::format("{} with id '{}'", error.entity(), error.id()));
    case K::InvalidInput: return invalid_input(error.message());
    case K::Serialization: return database("Serialization: " + error.message());
    case K::Internal: return database("Internal: " + error.message());
    // A provider failure "timeout" gets the message "AI provider: timeout", which display() then
    // shows as "Database error: AI provider: timeout".
    case K::AiProvider: return database(std::string(kAiProviderMessagePrefix) + error.message());
    case K::DocumentProcessing: return database("Document processing: " + error.message());
    case K::AiGeneration: return database(std::string(kAiGenerationMessagePrefix) + error.message());
  }
  // A kind that no case names passes as a Database error without a prefix.
  return database(error.message());
}

std::string FfiError::display() const {
  switch (kind_) {
    case Kind::Database: return "Database error: " + message_;
    case Kind::NotFound: return "Not found: " + message_;
    case Kind::InvalidInput: return "Invalid input: " + message_;
    case Kind::Crypto: return "Crypto error: " + message_;
  }
  return message_;
}

}  // namespace travik::facade
