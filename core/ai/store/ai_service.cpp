/*
 * Passes calls to an AiRepo made afresh in each method, so the connection is the only state
 * carried between calls. It adds the order of steps around storing a chat message, and the
 * sanitising of card text before the repository stores it as given. Approval does no sanitising of
 * its own, because drafts pass through it when they are saved or edited here.
 */
#include "core/ai/store/ai_service.h"

#include "core/ai/store/ai_repo.h"
#include "core/ai/store/card_html_sanitizer.h"
#include "core/store/types/uuid.h"

namespace travik::ai {

Result<std::vector<AiDocument>> AiService::get_documents(std::string_view user_id) const {
  return AiRepo(conn_).get_documents_by_user(user_id);
}

Status AiService::delete_document(std::string_view document_id, std::string_view user_id) const {
  return AiRepo(conn_).delete_document(document_id, user_id);
}

Result<std::vector<AiChunk>> AiService::get_document_chunks(std::string_view document_id,
                                                            std::string_view user_id) const {
  return AiRepo(conn_).get_chunks_by_document(document_id, user_id);
}

Result<std::vector<AiChatMessage>> AiService::get_chat_messages(std::string_view chat_id,
                                                                std::string_view user_id) const {
  // The limit keeps the newest messages: a chat of 30 gives messages 11 to 30.
  return AiRepo(conn_).get_chat_messages(chat_id, user_id, kChatHistoryLimit);
}

Result<AiChatMessage> AiService::save_chat_message(std::string_view chat_id, std::string_view user_id,
                                                   std::string_view role, std::string_view content,
                                                   const CivilDateTime& now) const {
  AiRepo repo(conn_);
  // The owner is settled before any write because save_message itself tests no user.
  auto owner = repo.chat_owner(chat_id);
  if (!owner) return fail(owner.error());
  // The first test above was for a failed query; this one is for a query that found no chat.
  if (!*owner) {
    if (auto created = repo.save_chat(chat_id, user_id, "New Chat", std::nullopt, std::nullopt); !created) {
      return fail(created.error());
    }
  } else if (**owner != user_id) {
    return fail(TravikError::not_found("AiChat", std::string(chat_id)));
  }
  const std::string id = new_uuid_v4();
  // The message is committed by this call, so a failure in the read below does not undo it.
  if (auto saved = repo.save_message(id, chat_id, role, content, now); !saved) return fail(saved.error());
  // The newest message of the chat is the one just stored (insertion order
  // breaks ties within a second); its time is the store's.
  auto newest = repo.get_chat_messages(chat_id, user_id, 1);
  if (!newest) return fail(newest.error());
  // The id is compared because the query sorts by stored time first, and a row with a later
  // created_at would come out ahead of the new one.
  if (newest->empty() || newest->front().id != id) return fail(TravikError::not_found("AiMessage", id));
  return newest->front();
}

Result<std::vector<PendingCard>> AiService::get_pending_cards(std::string_view deck_id,
                                                              std::string_view user_id) const {
  return AiRepo(conn_).get_pending_cards(deck_id, user_id);
}

Status AiService::save_pending_cards(const std::vector<PendingCard>& cards) const {
  // The list of the caller is const, so the sanitised text goes into a copy, which is what gets
  // stored.
  std::vector<PendingCard> cleaned = cards;
  for (PendingCard& card : cleaned) {
    card.front_content = sanitize_card_html(card.front_content);
    card.back_content = sanitize_card_html(card.back_content);
  }
  return AiRepo(conn_).save_pending_cards(cleaned);
}

Status AiService::update_pending_card(std::string_view id, std::string_view user_id, std::string_view front_content,
                                      std::string_view back_content, bool selected) const {
  // The sanitised strings are temporaries passed as views. They live until the end of the full
  // expression, so the views stay valid throughout the repository call.
  return AiRepo(conn_).update_pending_card(id, user_id, sanitize_card_html(front_content),
                                           sanitize_card_html(back_content), selected);
}

Status AiService::delete_pending_card(std::string_view id, std::string_view user_id) const {
  return AiRepo(conn_).delete_pending_card(id, user_id);
}

Status AiService::discard_all_pending(std::string_view deck_id, std::string_view user_id) const {
  return AiRepo(conn_).delete_all_pending_cards(deck_id, user_id);
}

Result<std::int32_t> AiService::approve_pending_cards(std::string_view deck_id, std::string_view user_id,
                                                      const CivilDateTime& now) const {
  return AiRepo(conn_).approve_pending_cards(deck_id, user_id, now);
}

Result<std::string> AiService::create_drafted_card(std::string_view deck_id, std::string_view user_id,
                                                   std::string_view front, std::string_view back,
                                                   std::string_view card_type, const CivilDateTime& now) const {
  // This card skips the inbox, so its text has to be sanitised here; card_type is passed on
  // unchanged.
  return AiRepo(conn_).create_card_in_own_deck(deck_id, user_id, sanitize_card_html(front), sanitize_card_html(back),
                                               card_type, now);
}

}  // namespace travik::ai
