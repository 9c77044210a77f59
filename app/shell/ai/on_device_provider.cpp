/*
 * Puts the local model server behind the on-device interface by way of the core database's
 * operations. Its chat first runs availability, then flattens the conversation into one prompt and
 * sends that as a single turn of a new chat. The settings file is read again for each server call,
 * so a changed address or model counts at the next one. The private cloud provider refuses without
 * contacting anything.
 */
#include "app/shell/ai/on_device_provider.h"

#include <QUuid>

#include "app/shell/ai/ai_config.h"
#include "app/shell/frame/no_database.h"

namespace travik::app {

OnDeviceAvailability LocalServerModelProvider::availability() {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return OnDeviceAvailability::unavailable(OnDeviceUnavailableReason::other(app::kDatabaseNotAvailable));
  auto status = db->check_provider_status(ai_config::local_config(settings_file_)).await();
  if (!status) {
    return OnDeviceAvailability::unavailable(
        OnDeviceUnavailableReason::other(QString::fromStdString(status.error().display())));
  }
  // Any installed model is enough here; the configured one is not looked up in the list.
  if (status->connected && !status->models.empty()) return OnDeviceAvailability::yes();
  // A server that answers with an empty list has no error to pass on, so this case gets its own
  // words.
  const QString reason =
      status->connected ? QStringLiteral("No models installed") : QString::fromStdString(status->error_message);
  return OnDeviceAvailability::unavailable(OnDeviceUnavailableReason::other(reason));
}

std::expected<LlmResponse, AiLayerError> LocalServerModelProvider::chat(const std::vector<LlmMessage>& messages) {
  // This asks the server for its status on each chat, so a caller that has just checked
  // availability causes a second status request.
  const OnDeviceAvailability now = availability();
  if (!now.available) {
    return std::unexpected(
        AiLayerError{kOnDeviceDomain, -2, "Foundation Models unavailable: " + availability_text(now)});
  }
  // Fetched again because the source may have stopped giving a database since the check above.
  const auto db = core_ ? core_() : nullptr;
  if (!db) {
    return std::unexpected(AiLayerError{kOnDeviceDomain, -2, QString(app::kDatabaseNotAvailable)});
  }
  const auto config = ai_config::local_config(settings_file_);
  // A fresh id per call keeps exchanges apart, so the prompt itself has to carry the whole
  // conversation.
  const std::string chat_id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  auto reply = db->send_chat_message(chat_id, user_id_, assemble_prompt(messages).toStdString(), "", "", config,
                                     facade::FfiAiEffort::Balanced)
                   .await();
  if (!reply) {
    // The model's own failure, passed on in its own words.
    return std::unexpected(AiLayerError{kOnDeviceDomain, 0, QString::fromStdString(reply.error().display())});
  }
  return LlmResponse{QString::fromStdString(reply->content), QString::fromStdString(config.model)};
}

OnDeviceAvailability PrivateCloudComputeProvider::availability() {
  return OnDeviceAvailability::unavailable(OnDeviceUnavailableReason::of(OnDeviceUnavailableReason::Kind::osTooOld));
}

std::expected<LlmResponse, AiLayerError> PrivateCloudComputeProvider::chat(const std::vector<LlmMessage>&) {
  return std::unexpected(
      AiLayerError{"Travik.PrivateCloudCompute", -3, "FoundationModels framework not available in this SDK"});
}

}  // namespace travik::app
