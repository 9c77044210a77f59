// CardEditorStore over the application's facade, read afresh at each call.
#pragma once

#include "app/shell/frame/app_services.h"
#include "card_editor_store.h"

namespace travik::features::card_editor {

class FacadeCardEditorStore final : public CardEditorStore {
 public:
  explicit FacadeCardEditorStore(app::CoreSource core) : core_(std::move(core)) {}

  StoreResult<EditorSetup> load_setup(const std::string& user_id) override;
  StoreResult<StoredCard> load_card(const std::string& card_id) override;
  CardSaveOutcome save_card(const CardSave& save) override;
  StoreResult<std::string> store_media(const std::vector<unsigned char>& bytes,
                                       const std::string& extension) override;
  StoreResult<std::string> create_card(const std::string& deck_id,
                                       const ::travik::card_editor::CardTexts& texts) override;

 private:
  app::CoreSource core_;
};

}  // namespace travik::features::card_editor
