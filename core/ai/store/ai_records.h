// The stored AI records: source documents and their text chunks, tutor chat
// messages and drafted cards waiting in a deck's generation inbox.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace travik::ai {

struct AiDocument {
  std::string id;
  std::string user_id;
  std::string filename;
  std::string file_type;       // the short type label given at upload ("pdf", "docx", ...)
  std::int64_t file_size = 0;  // bytes of the upload
  std::int32_t chunk_count = 0;
  std::string created_at;               // "YYYY-MM-DD HH:MM:SS" UTC
  std::int32_t pending_card_count = 0;  // drafted cards naming the document, computed on read

  bool operator==(const AiDocument&) const = default;
};

struct AiChunk {
  std::string id;
  std::string document_id;
  std::int32_t chunk_index = 0;  // 0-based position in the document
  std::string content;
  std::int32_t token_count = 0;

  bool operator==(const AiChunk&) const = default;
};

struct AiChatMessage {
  std::string id;
  std::string chat_id;
  std::string role;
  std::string content;
  std::string created_at;  // "YYYY-MM-DD HH:MM:SS" UTC

  bool operator==(const AiChatMessage&) const = default;
};

struct PendingCard {
  std::string id;
  std::string user_id;
  std::string deck_id;
  std::optional<std::string> document_id;
  std::string front_content;
  std::string back_content;
  std::string card_type;
  bool selected = true;

  bool operator==(const PendingCard&) const = default;
};

}  // namespace travik::ai
