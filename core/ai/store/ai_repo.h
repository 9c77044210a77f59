// The AI side of the library in five tables: uploaded documents and their
// chunks, tutor chats and their messages, and drafted cards waiting for
// approval. Every read and every change is limited to one user's rows; an
// id of another user's row behaves like an id that names nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/store/ai_records.h"
#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"

namespace travik::ai {

class AiRepo {
 public:
  explicit AiRepo(store::Connection conn) : conn_(conn) {}

  // ---- documents --------------------------------------------------------
  // Inserts the document row (created_at now).
  Status save_document(const AiDocument& document) const;
  // Inserts the chunks in list order in one transaction; any failure stores
  // none of them.
  Status save_chunks(const std::vector<AiChunk>& chunks) const;
  // The document row and its chunks in one transaction: both or nothing.
  Status save_document_with_chunks(const AiDocument& document, const std::vector<AiChunk>& chunks) const;
  Result<std::optional<AiDocument>> get_document(std::string_view id, std::string_view user_id) const;
  // Newest first.
  Result<std::vector<AiDocument>> get_documents_by_user(std::string_view user_id) const;
  // Deletes the document with its chunks. Drafted cards made from it stay
  // in their inbox, no longer naming it. Unknown ids change nothing.
  Status delete_document(std::string_view id, std::string_view user_id) const;
  // In chunk_index order; empty for a document the user does not have.
  Result<std::vector<AiChunk>> get_chunks_by_document(std::string_view document_id, std::string_view user_id) const;

  // ---- chats ------------------------------------------------------------
  Status save_chat(std::string_view id, std::string_view user_id, std::string_view title,
                   const std::optional<std::string>& context_type, const std::optional<std::string>& context_id) const;
  // The owner of a chat; none when no chat has the id.
  Result<std::optional<std::string>> chat_owner(std::string_view chat_id) const;
  // Inserts the message and moves the chat's updated_at to `now` (UTC), in
  // one transaction. Fails (foreign key) when no chat has the id.
  Status save_message(std::string_view id, std::string_view chat_id, std::string_view role, std::string_view content,
                      const CivilDateTime& now) const;
  // The newest `limit` messages of the user's chat, oldest first; messages
  // of the same second keep their insertion order.
  Result<std::vector<AiChatMessage>> get_chat_messages(std::string_view chat_id, std::string_view user_id,
                                                       std::uint32_t limit) const;

  // ---- generation inbox -------------------------------------------------
  // Inserts the cards in list order in one transaction. Each card's deck
  // must belong to the card's user_id (NotFound "Deck" otherwise); nothing
  // of the batch stays on any failure.
  Status save_pending_cards(const std::vector<PendingCard>& cards) const;
  // The user's pending cards of the deck, oldest first (saving order within
  // one second).
  Result<std::vector<PendingCard>> get_pending_cards(std::string_view deck_id, std::string_view user_id) const;
  // Overwrites front, back and selection of the user's pending card.
  Status update_pending_card(std::string_view id, std::string_view user_id, std::string_view front_content,
                             std::string_view back_content, bool selected) const;
  Status delete_pending_card(std::string_view id, std::string_view user_id) const;
  Status delete_all_pending_cards(std::string_view deck_id, std::string_view user_id) const;
  // Turns the user's selected pending cards of their deck into new cards of
  // the deck (ease 2.5, state new, one shared "YYYY-MM-DD HH:MM:SS" time for
  // due, created and updated), then empties the user's inbox of that deck,
  // unselected cards included. One transaction; returns the cards created.
  // A deck that is not the user's changes nothing and gives 0. `now` (UTC)
  // is the time the cards are made at; "today" is its day.
  Result<std::int32_t> approve_pending_cards(std::string_view deck_id, std::string_view user_id,
                                             const CivilDateTime& now) const;
  // One new card straight into the user's deck, due today, with the times
  // approval gives; returns its id. A deck that is not the user's is
  // NotFound "Deck" and changes nothing.
  Result<std::string> create_card_in_own_deck(std::string_view deck_id, std::string_view user_id,
                                              std::string_view front, std::string_view back, std::string_view card_type,
                                              const CivilDateTime& now) const;

 private:
  Status insert_document(const AiDocument& document) const;
  Status insert_chunks(const std::vector<AiChunk>& chunks) const;

  store::Connection conn_;
};

}  // namespace travik::ai
