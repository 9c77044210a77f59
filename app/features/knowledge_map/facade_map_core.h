// MapCore over the application's facade, read afresh at each call.
#pragma once

#include "app/shell/frame/app_services.h"
#include "map_core.h"

namespace travik::features::knowledge_map {

class FacadeMapCore final : public MapCore {
 public:
  explicit FacadeMapCore(app::CoreSource core) : core_(std::move(core)) {}

  bool available() const override { return core_ && core_(); }
  CoreResult<facade::FfiKbIndexStatus> kb_index_status(const std::string& user_id) override;
  CoreResult<std::vector<facade::FfiTopicInsight>> topic_insights(const std::string& user_id,
                                                                  const std::optional<std::string>& scope) override;
  CoreResult<std::vector<facade::FfiDeck>> decks(const std::string& user_id) override;
  CoreResult<std::vector<facade::FfiDeckWeakness>> weak_decks(const std::string& user_id) override;
  CoreResult<std::vector<double>> fsrs_parameters(const std::string& user_id) override;
  CoreResult<std::vector<facade::FfiCard>> deck_cards(const std::string& deck_id) override;
  CoreResult<std::vector<std::string>> card_ids_by_index(const std::string& user_id,
                                                         const std::optional<std::string>& topic,
                                                         bool untagged_only) override;
  CoreResult<std::vector<facade::FfiCard>> cards_by_ids(const std::string& user_id,
                                                        const std::vector<std::string>& ids) override;

 private:
  app::CoreSource core_;
};

}  // namespace travik::features::knowledge_map
