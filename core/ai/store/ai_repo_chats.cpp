/*
 * Stores tutor chats and their messages, and reads back the recent history of a chat. Writing a
 * message also moves the update time of its chat, in one transaction. The write takes no user id,
 * so a caller settles ownership through chat_owner first, while reading the history tests the
 * owner inside the query.
 */
#include <algorithm>

#include "core/ai/store/ai_repo.h"
#include "core/ai/store/store_time.h"

namespace travik::ai {

namespace {

constexpr std::string_view kInsertChat =
    "INSERT INTO ai_chats (id, user_id, title, context_type, context_id) VALUES (?1, ?2, ?3, ?4, ?5)";

constexpr std::string_view kChatOwner = "SELECT user_id FROM ai_chats WHERE id = ?1";

constexpr std::string_view kInsertMessage =
    "INSERT INTO ai_messages (id, chat_id, role, content) VALUES (?1, ?2, ?3, ?4)";

constexpr std::string_view kTouchChat = "UPDATE ai_chats SET updated_at = ?2 WHERE id = ?1";

// created_at has whole seconds only, so the insertion order (rowid) breaks
// ties between messages of one second.
constexpr std::string_view kNewestMessages =
    "SELECT m.id, m.chat_id, m.role, m.content, m.created_at FROM ai_messages m "
    "JOIN ai_chats c ON c.id = m.chat_id WHERE m.chat_id = ?1 AND c.user_id = ?2 "
    "ORDER BY m.created_at DESC, m.rowid DESC LIMIT ?3";

}  // namespace

Status AiRepo::save_chat(std::string_view id, std::string_view user_id, std::string_view title,
                         const std::optional<std::string>& context_type,
                         const std::optional<std::string>& context_id) const {
  auto st = conn_.prepare(kInsertChat);
  if (!st) return fail(st.error());
  st->bind(1, id).bind(2, user_id).bind(3, title).bind(4, context_type).bind(5, context_id);
  return st->run();
}

Result<std::optional<std::string>> AiRepo::chat_owner(std::string_view chat_id) const {
  auto st = conn_.prepare(kChatOwner);
  if (!st) return fail(st.error());
  st->bind(1, chat_id);
  // The outer Result carries a failed query. An empty optional inside it means no chat has this
  // id, which is a normal answer and not an error.
  return st->first<std::string>([](store::Row& row) { return row.text(0); });
}

Status AiRepo::save_message(std::string_view id, std::string_view chat_id, std::string_view role,
                            std::string_view content, const CivilDateTime& now) const {
  // Both writes share a transaction, so a new message and the updated_at of its chat are committed
  // together. Every early return below leaves before the commit.
  auto tx = store::Transaction::begin(conn_);
  if (!tx) return fail(tx.error());
  auto insert = conn_.prepare(kInsertMessage);
  if (!insert) return fail(insert.error());
  insert->bind(1, id).bind(2, chat_id).bind(3, role).bind(4, content);
  if (auto done = insert->run(); !done) return done;
  auto touch = conn_.prepare(kTouchChat);
  if (!touch) return fail(touch.error());
  touch->bind(1, chat_id).bind(2, sql_clock_text(now));
  if (auto done = touch->run(); !done) return done;
  return tx->commit();
}

Result<std::vector<AiChatMessage>> AiRepo::get_chat_messages(std::string_view chat_id, std::string_view user_id,
                                                             std::uint32_t limit) const {
  // A chat of another user joins to no row, so the result is an empty list and not an error.
  auto st = conn_.prepare(kNewestMessages);
  if (!st) return fail(st.error());
  st->bind(1, chat_id).bind(2, user_id).bind(3, static_cast<std::int64_t>(limit));
  auto messages = st->collect<AiChatMessage>([](store::Row& row) {
    return AiChatMessage{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4)};
  });
  if (!messages) return messages;
  // The query sorts newest first so that LIMIT cuts off the oldest rows, and reversing restores
  // reading order. With 25 messages and a limit of 20, rows 25 down to 6 are fetched and returned
  // as 6 up to 25.
  std::reverse(messages->begin(), messages->end());
  return messages;
}

}  // namespace travik::ai
