// The text card generation reads from a processed document: its chunks in
// order, joined by a blank line, bounded by an estimate of 25000 tokens.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "core/ai/store/ai_records.h"

namespace travik::ai {

// Estimated tokens (bytes / 4, per chunk) the source text may hold.
inline constexpr std::size_t kSourceTokenBudget = 25000;

// The chunks joined with "\n\n" up to the first chunk that would take the
// running estimate over the budget; that chunk and all later ones are left
// out (so a first chunk over the budget gives the empty text).
std::string join_source_chunks(std::span<const AiChunk> chunks);

}  // namespace travik::ai
