// The core operations of the two AI settings sections; the Facade* classes
// are the ones over the application's facade, tests give fakes. Every call
// but available() waits on the network or the database: run it on a worker.
#pragma once

#include <QString>
#include <expected>
#include <vector>

#include "app/shell/frame/app_services.h"

namespace travik::features::tutor {

class AiProviderSettingsCore {
 public:
  virtual ~AiProviderSettingsCore() = default;
  virtual bool available() = 0;
  virtual std::expected<facade::FfiProviderStatus, QString> check_provider_status(
      const facade::FfiAiProviderConfig& config) = 0;
  virtual std::expected<std::vector<std::string>, QString> list_ai_models(
      const facade::FfiAiProviderConfig& config) = 0;
};

class AiUsageCore {
 public:
  virtual ~AiUsageCore() = default;
  virtual bool available() = 0;
  virtual std::expected<facade::FfiCostSummary, QString> get_cost_summary(const std::string& install_id,
                                                                          const std::string& month) = 0;
};

class FacadeAiSettingsCore final : public AiProviderSettingsCore, public AiUsageCore {
 public:
  explicit FacadeAiSettingsCore(app::CoreSource core) : core_(std::move(core)) {}
  bool available() override { return core_ && core_() != nullptr; }
  std::expected<facade::FfiProviderStatus, QString> check_provider_status(
      const facade::FfiAiProviderConfig& config) override;
  std::expected<std::vector<std::string>, QString> list_ai_models(const facade::FfiAiProviderConfig& config) override;
  std::expected<facade::FfiCostSummary, QString> get_cost_summary(const std::string& install_id,
                                                                  const std::string& month) override;

 private:
  app::CoreSource core_;
};

}  // namespace travik::features::tutor
