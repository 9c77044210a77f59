/*
 * Concatenates chunks in the order given, without sorting them, until their estimated size passes
 * a fixed budget.
 */
#include "core/ai/store/generation_source.h"

namespace travik::ai {

std::string join_source_chunks(std::span<const AiChunk> chunks) {
  std::string text;
  std::size_t estimate = 0;
  for (const AiChunk& chunk : chunks) {
    estimate += chunk.content.size() / 4;
    // Fifty chunks of 2000 bytes reach exactly 25000 and are kept; a fifty-first stops the loop.
    if (estimate > kSourceTokenBudget) break;
    if (!text.empty()) text += "\n\n";
    text += chunk.content;
  }
  return text;
}

}  // namespace travik::ai
