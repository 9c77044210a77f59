// CardEditorStore over the application's facade, read afresh at each call.
#pragma once

#include "app/shell/frame/app_services.h"
#include "app/shell/ai/ai_config.h"
#include "card_editor_store.h"

namespace travik::features::card_editor {

// Declares the CardEditorStore that answers the editor from the application's core. It holds no
// setup, cards or media itself, only the source of the core and the function that yields the AI
// provider, both moved in at construction. Results come in three forms: StoreResult for loads,
// media and new cards, CardSaveOutcome for a save, and an expected value with ProposalFailure for
// occlusion proposals.
class FacadeCardEditorStore final : public CardEditorStore {
 public:
  // The provider of each AI call, asked at the call.
  using AiConfigSource = std::function<facade::FfiAiProviderConfig()>;

  // `ai_config`: never null.
  FacadeCardEditorStore(app::CoreSource core, AiConfigSource ai_config)
      : core_(std::move(core)), ai_config_(std::move(ai_config)) {}

  StoreResult<EditorSetup> load_setup(const std::string& user_id) override;
  StoreResult<StoredCard> load_card(const std::string& card_id) override;
  CardSaveOutcome save_card(const CardSave& save) override;
  StoreResult<std::string> store_media(const std::vector<unsigned char>& bytes, const std::string& extension) override;
  StoreResult<std::string> create_card(const std::string& deck_id,
                                       const ::travik::card_editor::CardTexts& texts) override;
  std::expected<std::string, ProposalFailure> propose_occlusion_regions(const std::string& jpeg_base64, double width,
                                                                        double height) override;

 private:
  app::CoreSource core_;
  // Calling an empty std::function throws std::bad_function_call, hence the constructor's
  // precondition.
  AiConfigSource ai_config_;
};

}  // namespace travik::features::card_editor
