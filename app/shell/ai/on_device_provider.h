// Language models that answer without the core's provider operations. This
// platform has no on-device system model: its stand-in is the local model
// server of the AI settings, which counts as available while it answers with
// at least one model. The private cloud provider is never available.
//
// availability() and chat() wait for the network: call them off the UI
// thread.
#pragma once

#include <expected>
#include <vector>

#include "app/shell/ai/on_device_types.h"
#include "app/shell/frame/app_services.h"

namespace travik::app {

class OnDeviceLanguageProvider {
 public:
  virtual ~OnDeviceLanguageProvider() = default;
  virtual OnDeviceAvailability availability() = 0;
  // One complete answer to `messages`, in conversation order.
  virtual std::expected<LlmResponse, AiLayerError> chat(const std::vector<LlmMessage>& messages) = 0;
  bool is_available() { return availability().available; }
};

inline constexpr char kOnDeviceDomain[] = "Travik.FoundationModels";

// The local model server in the on-device model's place.
class LocalServerModelProvider final : public OnDeviceLanguageProvider {
 public:
  // `user_id`: whose hidden chat keeps each exchange (the current user,
  // read by the caller on the main thread); `settings_file`: where the
  // server's address and model are set (AppServices::settings_file()).
  LocalServerModelProvider(CoreSource core, std::string user_id, QString settings_file)
      : core_(std::move(core)), user_id_(std::move(user_id)), settings_file_(std::move(settings_file)) {}

  // Available when the server answers with at least one model, otherwise
  // unavailable for the server's own reason.
  OnDeviceAvailability availability() override;
  // Every message joined into one prompt (assemble_prompt), sent as one
  // chat turn to the local model server; the answer names the configured
  // model. Fails with code -2 while not available.
  std::expected<LlmResponse, AiLayerError> chat(const std::vector<LlmMessage>& messages) override;

 private:
  CoreSource core_;
  std::string user_id_;
  QString settings_file_;
};

class PrivateCloudComputeProvider final : public OnDeviceLanguageProvider {
 public:
  OnDeviceAvailability availability() override;
  // Always fails with "Travik.PrivateCloudCompute" code -3.
  std::expected<LlmResponse, AiLayerError> chat(const std::vector<LlmMessage>& messages) override;
};

}  // namespace travik::app
