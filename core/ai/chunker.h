// Document text extraction (plain text, Markdown, PDF) and the chunking of
// that text into pieces small enough for a model prompt. Sizes are bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/types/error.h"

namespace travik::ai {

struct TextChunk {
  std::string content;
  std::size_t index = 0;
  std::size_t token_count = 0;  // content bytes / 4

  bool operator==(const TextChunk&) const = default;
};

std::vector<TextChunk> chunk_text(std::string_view text, std::size_t chunk_size, std::size_t overlap);

// The last `overlap` bytes, moved forward to the next character boundary.
std::string_view overlap_tail(std::string_view content, std::size_t overlap);

// Sentences end at '.', '!' or '?' directly followed by a blank.
std::vector<std::string_view> split_sentences(std::string_view paragraph);

std::string extract_txt(std::string_view text);
std::string extract_markdown(std::string_view text);
Result<std::string> extract_pdf_text(std::string_view bytes);

}  // namespace travik::ai
