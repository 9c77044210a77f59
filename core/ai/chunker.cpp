/*
 * Extracts text from Markdown and PDF and cuts long text into overlapping pieces. chunk_text
 * returns short input whole; longer input is split at blank lines and fed in order to a
 * ChunkBuilder, which packs paragraphs into a buffer and breaks oversized ones into sentences.
 * Closing a chunk seeds the next one with its tail, and finish hands over the chunks, so it must
 * be the last call. The splitting helpers return views into their input, which must outlive them.
 */
#include "core/ai/chunker.h"

#include <cmark-gfm.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <memory>

#include "core/ai/text_util.h"

namespace travik::ai {
namespace {

std::vector<std::string_view> paragraphs_of(std::string_view text) {
  std::vector<std::string_view> paragraphs;
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find("\n\n", start);
    const std::string_view piece =
        trim_unicode_ws(text.substr(start, found == std::string_view::npos ? std::string_view::npos : found - start));
    // Longer runs of line feeds leave empty or blank pieces between two breaks; dropping them here
    // means the builder gets only paragraphs with text.
    if (!piece.empty()) paragraphs.push_back(piece);
    if (found == std::string_view::npos) break;
    start = found + 2;
  }
  return paragraphs;
}

class ChunkBuilder {
 public:
  ChunkBuilder(std::size_t chunk_size, std::size_t overlap) : chunk_size_(chunk_size), overlap_(overlap) {}

  void add_paragraph(std::string_view paragraph) {
    if (paragraph.size() <= chunk_size_) {
      // The 2 counts the blank line that joins paragraphs. With a chunk size of 10, a buffer of 4
      // bytes and a paragraph of 5 need 11, so the buffer is closed first.
      if (!buffer_.empty() && buffer_.size() + paragraph.size() + 2 > chunk_size_) close();
      if (!buffer_.empty()) buffer_ += "\n\n";
      buffer_ += paragraph;
      return;
    }
    // An oversized paragraph starts a new chunk, though the tail carried over from the last one
    // still comes before its first sentence.
    if (!buffer_.empty()) close();
    for (std::string_view sentence : split_sentences(paragraph)) {
      if (!buffer_.empty() && buffer_.size() + sentence.size() > chunk_size_) close();
      // Sentences arrive trimmed, so the blank between them is put back here; it also separates a
      // carried tail from the sentence after it.
      if (!buffer_.empty() && buffer_.back() != ' ') buffer_.push_back(' ');
      buffer_ += sentence;
    }
  }

  std::vector<TextChunk> finish() {
    if (!buffer_.empty()) emit(buffer_);
    return std::move(chunks_);
  }

 private:
  // The index is the number of chunks stored before this one, so indexes run from 0 without gaps.
  void emit(const std::string& content) { chunks_.push_back(TextChunk{content, chunks_.size(), content.size() / 4}); }
  // Closing a chunk carries its overlap tail into the next one.
  void close() {
    emit(buffer_);
    // The tail is viewed in the stored chunk rather than in buffer_, so the view does not point
    // into the string being replaced.
    buffer_ = std::string(overlap_tail(chunks_.back().content, overlap_));
  }

  std::size_t chunk_size_;
  std::size_t overlap_;
  std::string buffer_;
  std::vector<TextChunk> chunks_;
};

// UTF-8 continuation bytes have the bit pattern 10xxxxxx, so masking the top two bits tells them
// from the first byte of a character.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// ----- Markdown -----

void append_markdown_text(cmark_node* node, cmark_event_type event, std::string& out) {
  const cmark_node_type type = cmark_node_get_type(node);
  if (event == CMARK_EVENT_ENTER) {
    switch (type) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE_BLOCK:
        if (const char* literal = cmark_node_get_literal(node)) out += literal;
        break;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK: out += "\n"; break;
      default: break;
    }
    return;
  }
  // Containers are visited again on exit, and each nested level adds its own line feed: the list
  // "- a" gives "a" and three line feeds, for the paragraph, the item and the list.
  switch (type) {
    case CMARK_NODE_PARAGRAPH:
    case CMARK_NODE_HEADING:
    case CMARK_NODE_BLOCK_QUOTE:
    case CMARK_NODE_LIST:
    case CMARK_NODE_ITEM: out += "\n"; break;
    default: break;
  }
}

struct NodeDeleter {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IterDeleter {
  void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

}  // namespace

std::string_view overlap_tail(std::string_view content, std::size_t overlap) {
  if (content.size() <= overlap) return content;
  // Cutting can land inside a character. For "aéb" (4 bytes) and an overlap of 2, start is 2, the
  // second byte of é; it moves to 3 and the tail is "b". The tail can thus be shorter than asked,
  // but never longer.
  std::size_t start = content.size() - overlap;
  while (start < content.size() && is_continuation_byte(content[start])) ++start;
  return content.substr(start);
}

std::vector<std::string_view> split_sentences(std::string_view paragraph) {
  std::vector<std::string_view> sentences;
  std::size_t start = 0;
  // Comparing i + 1 with the size keeps the look at the next byte in range and avoids unsigned
  // wrap-around on an empty paragraph.
  for (std::size_t i = 0; i + 1 < paragraph.size(); ++i) {
    const char c = paragraph[i];
    // The blank is required so that "3.5" stays whole; an abbreviation followed by a blank does
    // end a sentence.
    if ((c == '.' || c == '!' || c == '?') && paragraph[i + 1] == ' ') {
      const std::string_view sentence = trim_unicode_ws(paragraph.substr(start, i + 1 - start));
      if (!sentence.empty()) sentences.push_back(sentence);
      start = i + 2;  // the blank after the mark is consumed
      ++i;
    }
  }
  // Text after the last mark counts as a sentence even without closing punctuation. When a mark
  // and its blank end the paragraph, start equals the size and the rest is empty.
  const std::string_view rest = trim_unicode_ws(paragraph.substr(std::min(start, paragraph.size())));
  if (!rest.empty()) sentences.push_back(rest);
  return sentences;
}

std::vector<TextChunk> chunk_text(std::string_view text, std::size_t chunk_size, std::size_t overlap) {
  if (text.empty()) return {};
  if (text.size() <= chunk_size) return {TextChunk{std::string(text), 0, text.size() / 4}};
  ChunkBuilder builder(chunk_size, overlap);
  for (std::string_view paragraph : paragraphs_of(text)) builder.add_paragraph(paragraph);
  return builder.finish();
}

std::string extract_txt(std::string_view text) { return std::string(text); }

std::string extract_markdown(std::string_view text) {
  std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parse_document(text.data(), text.size(), CMARK_OPT_DEFAULT));
  std::string out;
  if (!document) return out;
  // The iterator is declared after the document so that it is freed first, while the tree it walks
  // still exists.
  std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(document.get()));
  cmark_event_type event;
  while ((event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
    append_markdown_text(cmark_iter_get_node(iter.get()), event, out);
  }
  return out;
}

Result<std::string> extract_pdf_text(std::string_view bytes) {
  poppler::byte_array data(bytes.begin(), bytes.end());
  std::unique_ptr<poppler::document> document(poppler::document::load_from_data(&data));
  if (!document) return fail(TravikError::document_processing("PDF extraction failed: the document could not be read"));
  if (document->is_locked()) {
    return fail(TravikError::document_processing("PDF extraction failed: the document is encrypted"));
  }
  std::string text;
  const int pages = document->pages();
  for (int i = 0; i < pages; ++i) {
    std::unique_ptr<poppler::page> page(document->create_page(i));
    // One unreadable page fails the whole extraction, and the text gathered so far is dropped.
    // Pages count from 0 here but from 1 in the message.
    if (!page)
      return fail(TravikError::document_processing("PDF extraction failed: page " + std::to_string(i + 1) +
                                                   " could not be read"));
    const poppler::byte_array utf8 = page->text().to_utf8();
    // The blank line makes each page break a paragraph break for chunk_text.
    if (i > 0) text += "\n\n";
    text.append(utf8.begin(), utf8.end());
  }
  return text;
}

}  // namespace travik::ai
