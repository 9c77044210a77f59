/*
 * Carries the chat's calls to the facade and turns its errors into display text. Each call fetches
 * the database anew from the core source, so one that appears or goes away between calls is
 * noticed. Sending, compacting and cancelling await the facade's result, while the policy check
 * returns directly.
 */
#include "facade_tutor_chat_core.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::tutor {
namespace {

QString text_of(const facade::FfiError& error) { return QString::fromStdString(error.display()); }

}  // namespace

std::expected<facade::FfiChatMessage, QString> FacadeTutorChatCore::send_chat_message(const ChatSendRequest& request) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  // The chat is tied to no card or deck.
  auto reply = db->send_chat_message_streamed(request.chat_id, request.user_id, request.message, "", "", request.config,
                                              request.effort, request.token, limits_)
                   .await();
  if (!reply) return std::unexpected(text_of(reply.error()));
  return std::move(*reply);
}

void FacadeTutorChatCore::cancel_reply(const std::string& token) {
  // A cancel that fails changes nothing for the learner: the chat has
  // already stopped waiting for the reply.
  if (const auto db = core_ ? core_() : nullptr) (void)db->cancel_chat_reply(token).await();
}

std::optional<facade::FfiContextAction> FacadeTutorChatCore::check_chat_context_policy(
    const std::string& model, const std::vector<facade::FfiChatMessage>& messages) {
  const auto db = core_ ? core_() : nullptr;
  // Without a database there is no verdict, which the view model takes as "change nothing".
  if (!db) return std::nullopt;
  return db->check_chat_context_policy(model, messages);
}

std::expected<std::vector<facade::FfiChatMessage>, QString> FacadeTutorChatCore::compact_chat_messages(
    const std::vector<facade::FfiChatMessage>& messages, const facade::FfiAiProviderConfig& config) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  // The caller's messages are only read; the shortened conversation comes back as a new list.
  auto compacted = db->compact_chat_messages(messages, config).await();
  if (!compacted) return std::unexpected(text_of(compacted.error()));
  return std::move(*compacted);
}

}  // namespace travik::features::tutor
