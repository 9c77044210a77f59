/*
 * Builds the display text of a TravikError: a prefix chosen by kind, then the stored message; only
 * NotFound also prints the id.
 */
#include "core/store/types/error.h"

#include <fmt/format.h>

namespace travik {

std::string TravikError::display() const {
  switch (kind_) {
    case Kind::Database: return fmt::format("Database error: {}", message_);
    case Kind::NotFound: return fmt::format("Not found: {} with id '{}'", message_, id_);
    case Kind::InvalidInput: return fmt::format("Invalid input: {}", message_);
    case Kind::Serialization: return fmt::format("Serialization error: {}", message_);
    case Kind::Internal: return fmt::format("Internal error: {}", message_);
    case Kind::AiProvider: return fmt::format("AI provider error: {}", message_);
    case Kind::DocumentProcessing: return fmt::format("Document processing error: {}", message_);
    case Kind::AiGeneration: return fmt::format("AI generation error: {}", message_);
  }
  // Reached only if kind_ holds a value outside the enumerators, since each named kind returns
  // above.
  return message_;
}

}  // namespace travik
