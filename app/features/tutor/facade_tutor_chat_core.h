// TutorChatCore over the application's facade, read afresh at each call.
#pragma once

#include <functional>

#include "app/shell/frame/app_services.h"
#include "tutor_chat_core.h"

namespace travik::features::tutor {

class FacadeTutorChatCore final : public TutorChatCore {
 public:
  using ConfigSource = std::function<facade::FfiAiProviderConfig()>;

  // `limits`: how long a reply may keep the server silent, and take in all.
  FacadeTutorChatCore(app::CoreSource core, ConfigSource config, facade::ChatReplyLimits limits = {})
      : core_(std::move(core)), config_(std::move(config)), limits_(limits) {}

  bool available() override { return core_ && core_() != nullptr; }
  facade::FfiAiProviderConfig current_config() override { return config_(); }
  std::expected<facade::FfiChatMessage, QString> send_chat_message(const ChatSendRequest& request) override;
  void cancel_reply(const std::string& token) override;
  std::optional<facade::FfiContextAction> check_chat_context_policy(
      const std::string& model, const std::vector<facade::FfiChatMessage>& messages) override;
  std::expected<std::vector<facade::FfiChatMessage>, QString> compact_chat_messages(
      const std::vector<facade::FfiChatMessage>& messages, const facade::FfiAiProviderConfig& config) override;

 private:
  app::CoreSource core_;
  ConfigSource config_;
  facade::ChatReplyLimits limits_;
};

}  // namespace travik::features::tutor
