// GenerationCore over the application's facade, read afresh at each call.
#pragma once

#include <functional>

#include "app/shell/frame/app_services.h"
#include "generation_core.h"

namespace travik::features::generate {

// Keeps no core, configuration or user between calls, only the two functions that supply the first
// two. The core may therefore appear, change or vanish from one call to the next, and each method
// that needs it has to cope with finding none.
class FacadeGenerationCore final : public GenerationCore {
 public:
  using ConfigSource = std::function<facade::FfiAiProviderConfig()>;

  // The two sources are not equal: an empty core source is allowed and counts as having no core,
  // but the configuration source must be callable.
  FacadeGenerationCore(app::CoreSource core, ConfigSource config)
      : core_(std::move(core)), config_(std::move(config)) {}

  // True only for this moment. A later call fetches the core again and can still fail for want of
  // one.
  bool available() override { return core_ && core_() != nullptr; }
  // Called without a check, so an empty function would throw std::bad_function_call.
  facade::FfiAiProviderConfig current_config() override { return config_(); }
  CoreResult<facade::FfiDocument> process_document(const std::string& user_id, const std::string& filename,
                                                   const std::string& file_type, std::string bytes) override;
  CoreResult<std::vector<facade::FfiDocument>> get_documents(const std::string& user_id) override;
  CoreResult<void> delete_document(const std::string& document_id, const std::string& user_id) override;
  CoreResult<std::vector<facade::FfiGeneratedCard>> generate_cards_from_document(
      const std::string& document_id, const std::string& deck_id, const std::string& user_id,
      const facade::FfiAiProviderConfig& config, facade::FfiAiEffort effort, const std::string& token) override;
  CoreResult<facade::FfiBatchGenResult> generate_cards_batch(
      const std::string& user_id, const std::vector<std::string>& sources, const std::string& deck_id,
      const facade::FfiAiProviderConfig& config, facade::FfiAiEffort effort, const std::string& token) override;
  // Returns nothing, so the caller cannot learn whether the job was really stopped.
  void cancel_generation(const std::string& token) override;
  CoreResult<std::vector<facade::FfiPendingCard>> get_pending_cards(const std::string& deck_id,
                                                                    const std::string& user_id) override;
  CoreResult<void> update_pending_card(const std::string& card_id, const std::string& user_id, const std::string& front,
                                       const std::string& back, bool selected) override;
  CoreResult<void> delete_pending_card(const std::string& card_id, const std::string& user_id) override;
  CoreResult<void> discard_all_pending_cards(const std::string& deck_id, const std::string& user_id) override;
  CoreResult<std::int32_t> approve_pending_cards(const std::string& deck_id, const std::string& user_id) override;
  CoreResult<std::vector<facade::FfiDeck>> get_decks(const std::string& user_id) override;
  CoreResult<void> create_card(const std::string& deck_id, const std::string& front, const std::string& back,
                               const std::string& card_type) override;
  QString media_dir() override;
  // May contact the provider and wait for its status, so it is no cheap look at the configuration.
  bool answers_offline(const facade::FfiAiProviderConfig& config) override;
  CoreResult<std::string> ask_model(const std::string& user_id, const std::string& prompt,
                                    const facade::FfiAiProviderConfig& config) override;
  CoreResult<void> create_drafted_card(const std::string& deck_id, const std::string& user_id, const std::string& front,
                                       const std::string& back, const std::string& card_type) override;

 private:
  // Keep the returned pointer in a local for the whole call: it holds the core alive even if the
  // source starts to give out another. Calling db() twice in one method could yield two different
  // cores, or null the second time.
  std::shared_ptr<facade::TravikDatabase> db() const { return core_ ? core_() : nullptr; }

  // Both are set once, by the constructor; what they return may differ at each call.
  app::CoreSource core_;
  ConfigSource config_;
};

}  // namespace travik::features::generate
