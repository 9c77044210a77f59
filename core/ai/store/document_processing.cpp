// AiService::process_document: an upload becomes a stored, chunked document.
#include "core/ai/chunker.h"
#include "core/ai/documents/docx_text.h"
#include "core/ai/documents/pptx_extract.h"
#include "core/ai/store/ai_repo.h"
#include "core/ai/store/ai_service.h"
#include "core/ai/text_util.h"
#include "core/packages/utf8_text.h"
#include "core/store/types/uuid.h"

namespace travik::ai {

namespace {

// read_document passes both to chunk_text, so they set how finely each upload is split.
constexpr std::size_t kChunkSize = 2000;
constexpr std::size_t kChunkOverlap = 200;

// A PDF of scanned pages has no text layer; storing it as an empty document
// would look like success while nothing can be drafted from it.
Result<std::string> pdf_text(std::string_view file_data) {
  auto text = extract_pdf_text(file_data);
  // The trimmed text is only tested: a PDF with text is returned as extracted, outer whitespace
  // included. An extraction error skips the test and leaves through the last return.
  if (text && trim_unicode_ws(*text).empty()) {
    return fail(
        TravikError::document_processing("PDF extraction failed: no text found (the pages may be scanned images)"));
  }
  return text;
}

}  // namespace

// The type is matched exactly and by case, and whatever matches no branch, "PDF" in capitals
// included, is read as plain text by the last line.
Result<std::string> extract_document_text(std::string_view file_type, std::string_view file_data,
                                          const std::filesystem::path& media_dir) {
  if (file_type == "pdf") return pdf_text(file_data);
  if (file_type == "docx") return extract_docx_text(file_data, media_dir);
  if (file_type == "pptx") return extract_pptx_content(file_data, media_dir);
  // Text formats are made valid UTF-8 before they are parsed; the three binary formats above need
  // their bytes unchanged.
  if (file_type == "md") return extract_markdown(packages::to_valid_utf8(file_data));
  return extract_txt(packages::to_valid_utf8(file_data));
}

// Takes no connection and builds the whole record in memory, leaving the database write to
// store_document.
Result<ReadDocument> read_document(std::string_view user_id, std::string_view filename, std::string_view file_type,
                                   std::string_view file_data, const std::filesystem::path& media_dir) {
  // Checked on the raw upload before any extraction work; a file of exactly the limit passes.
  if (file_data.size() > kMaxDocumentBytes) {
    return fail(TravikError::invalid_input("File exceeds 50MB size limit"));
  }
  auto text = extract_document_text(file_type, file_data, media_dir);
  if (!text) return fail(text.error());
  const std::vector<TextChunk> pieces = chunk_text(*text, kChunkSize, kChunkOverlap);

  ReadDocument read;
  AiDocument& document = read.document;
  // Drawn before the loop because each chunk carries this id as its link to the document.
  document.id = new_uuid_v4();
  document.user_id = std::string(user_id);
  document.filename = std::string(filename);
  document.file_type = std::string(file_type);
  document.file_size = static_cast<std::int64_t>(file_data.size());
  document.chunk_count = static_cast<std::int32_t>(pieces.size());

  read.chunks.reserve(pieces.size());
  for (const TextChunk& piece : pieces) {
    // The last value is the chunk's bytes divided by 4, rounded down: 2000 bytes give 500, 3 bytes
    // give 0. join_source_chunks estimates the same way.
    read.chunks.push_back(AiChunk{new_uuid_v4(), document.id, static_cast<std::int32_t>(piece.index), piece.content,
                                  static_cast<std::int32_t>(piece.content.size() / 4)});
  }
  return read;
}

Result<std::string> AiService::store_document(const ReadDocument& read) const {
  if (auto stored = AiRepo(conn_).save_document_with_chunks(read.document, read.chunks); !stored) {
    return fail(stored.error());
  }
  return read.document.id;
}

// A failed read returns before the repository is reached, so a rejected or unreadable upload
// stores nothing.
Result<std::string> AiService::process_document(std::string_view user_id, std::string_view filename,
                                                std::string_view file_type, std::string_view file_data,
                                                const std::filesystem::path& media_dir) const {
  auto read = read_document(user_id, filename, file_type, file_data, media_dir);
  if (!read) return fail(read.error());
  return store_document(*read);
}

}  // namespace travik::ai
