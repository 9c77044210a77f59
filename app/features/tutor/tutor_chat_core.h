// The few core operations the tutor chat uses; FacadeTutorChatCore is the
// one over the application's facade, tests give a fake. send and compact
// wait for the model (run them on a worker); the rest is quick.
#pragma once

#include <QString>
#include <expected>
#include <optional>
#include <vector>

#include "core/facade/ai_provider_types.h"
#include "core/facade/chat_types.h"

namespace travik::features::tutor {

struct ChatSendRequest {
  std::string chat_id;
  std::string user_id;
  std::string message;
  facade::FfiAiProviderConfig config;
  facade::FfiAiEffort effort = facade::FfiAiEffort::Balanced;
  std::string token;  // cancel_reply(token) stops this turn
};

class TutorChatCore {
 public:
  virtual ~TutorChatCore() = default;
  // Whether the database is open now.
  virtual bool available() = 0;
  // The route of the next AI call.
  virtual facade::FfiAiProviderConfig current_config() = 0;
  // The reply, or the failure's text (FfiError::display()). The reply is
  // waited for while the model keeps writing; silence ends the turn.
  virtual std::expected<facade::FfiChatMessage, QString> send_chat_message(const ChatSendRequest& request) = 0;
  // Stops the turn sent under `token` (also one not started yet); it then
  // stores no reply.
  virtual void cancel_reply(const std::string& token) = 0;
  // Nothing when the database is not open.
  virtual std::optional<facade::FfiContextAction> check_chat_context_policy(
      const std::string& model, const std::vector<facade::FfiChatMessage>& messages) = 0;
  virtual std::expected<std::vector<facade::FfiChatMessage>, QString> compact_chat_messages(
      const std::vector<facade::FfiChatMessage>& messages, const facade::FfiAiProviderConfig& config) = 0;
};

}  // namespace travik::features::tutor
