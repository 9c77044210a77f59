/*
 * Repairs invalid UTF-8 first, so the quoting step receives valid text.
 */
#include "core/ai/documents/debug_quote.h"

#include "core/packages/utf8_text.h"

namespace travik::ai {

std::string debug_quote(std::string_view text) { return packages::debug_quoted(packages::to_valid_utf8(text)); }

}  // namespace travik::ai
