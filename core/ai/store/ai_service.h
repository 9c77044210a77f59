// The store service behind the facade's AI operations on documents, tutor
// chats and the generation inbox: the repository (AiRepo) plus the chat
// history window, chat creation on the first message, message ids,
// sanitising of drafted card text and document processing. Made over the
// borrowed connection for one call; the caller holds the database lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/store/ai_records.h"
#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"

namespace travik::ai {

// Messages of a chat that reach the model: the newest ones.
inline constexpr std::uint32_t kChatHistoryLimit = 20;

// Uploads larger than this many bytes are refused.
inline constexpr std::size_t kMaxDocumentBytes = 52'428'800;

// An upload read and chunked, not yet stored.
struct ReadDocument {
  AiDocument document;
  std::vector<AiChunk> chunks;
};

class AiService {
 public:
  explicit AiService(store::Connection conn) : conn_(conn) {}

  Result<std::vector<AiDocument>> get_documents(std::string_view user_id) const;
  Status delete_document(std::string_view document_id, std::string_view user_id) const;
  Result<std::vector<AiChunk>> get_document_chunks(std::string_view document_id, std::string_view user_id) const;

  // The newest 20 messages of the user's chat, oldest first.
  Result<std::vector<AiChatMessage>> get_chat_messages(std::string_view chat_id, std::string_view user_id) const;
  // Stores one message under a new id, first creating the chat ("New Chat",
  // owned by `user_id`, no context) when no chat has the id. A chat of
  // another user is NotFound "AiChat". When the message fails, a chat just
  // created stays, empty. Returns the stored message (its id and time).
  // `now` (UTC) becomes the chat's update time.
  Result<AiChatMessage> save_chat_message(std::string_view chat_id, std::string_view user_id, std::string_view role,
                                          std::string_view content, const CivilDateTime& now) const;

  Result<std::vector<PendingCard>> get_pending_cards(std::string_view deck_id, std::string_view user_id) const;
  // Front and back pass through sanitize_card_html; the rest is stored as
  // given.
  Status save_pending_cards(const std::vector<PendingCard>& cards) const;
  Status update_pending_card(std::string_view id, std::string_view user_id, std::string_view front_content,
                             std::string_view back_content, bool selected) const;
  Status delete_pending_card(std::string_view id, std::string_view user_id) const;
  Status discard_all_pending(std::string_view deck_id, std::string_view user_id) const;
  // `now` (UTC): when the cards are made.
  Result<std::int32_t> approve_pending_cards(std::string_view deck_id, std::string_view user_id,
                                             const CivilDateTime& now) const;
  // A card a model wrote, cleaned like a draft (sanitize_card_html on both
  // sides), created at once in the user's own deck at `now` (UTC); returns
  // its id.
  Result<std::string> create_drafted_card(std::string_view deck_id, std::string_view user_id, std::string_view front,
                                          std::string_view back, std::string_view card_type,
                                          const CivilDateTime& now) const;

  // Stores an uploaded document as chunked text and returns its new id.
  // `file_type` picks the reader, compared exactly: "pdf", "docx", "pptx",
  // "md", anything else is plain text (invalid UTF-8 replaced). A PDF
  // without any text (scanned pages) is DocumentProcessing "PDF extraction
  // failed: no text found (the pages may be scanned images)". Pictures of
  // Word documents and slide decks are saved into `media_dir` and named in
  // the text by "\n\n[Visual: {file}]\n\n". The document row and its chunks
  // are stored in one transaction; pictures already saved stay in the
  // folder when a later step fails. Over 50 MiB: InvalidInput "File exceeds
  // 50MB size limit" with nothing read.
  Result<std::string> process_document(std::string_view user_id, std::string_view filename, std::string_view file_type,
                                       std::string_view file_data, const std::filesystem::path& media_dir) const;
  // The second half of process_document: stores a document read by
  // read_document (row and chunks in one transaction); returns its id.
  Result<std::string> store_document(const ReadDocument& document) const;

 private:
  store::Connection conn_;
};

// The first half of process_document, which needs no database: the size
// test, the text extracted (pictures saved into `media_dir`) and chunked.
// Run it before taking the database, so a large upload never holds it
// while it is parsed.
Result<ReadDocument> read_document(std::string_view user_id, std::string_view filename, std::string_view file_type,
                                   std::string_view file_data, const std::filesystem::path& media_dir);

// Extracts a document's text by its type tag, as process_document does.
Result<std::string> extract_document_text(std::string_view file_type, std::string_view file_data,
                                          const std::filesystem::path& media_dir);

}  // namespace travik::ai
