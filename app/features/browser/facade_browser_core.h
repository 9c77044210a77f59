// BrowserCore over the application's facade, read afresh at each call.
#pragma once

#include "app/shell/frame/app_services.h"
#include "browser_core.h"

namespace travik::features::browser {

// Keeps no database of its own, just the source that hands one out. current() asks that source at
// each call, so a database opened, closed or replaced after construction is seen by the next call,
// and nothing here has to be rebuilt for it.
class FacadeBrowserCore final : public BrowserCore {
 public:
  // An empty source is accepted; current() then answers null.
  explicit FacadeBrowserCore(app::CoreSource core) : core_(std::move(core)) {}

  std::string media_dir() const override;
  CoreResult<std::vector<facade::FfiCard>> search_cards(const std::string& user_id,
                                                        const facade::FfiSearchFilter& filter) override;
  CoreResult<std::vector<DeckEntry>> decks(const std::string& user_id) override;
  CoreResult<std::vector<facade::FfiTag>> tags(const std::string& user_id) override;
  CoreResult<std::map<std::string, std::vector<facade::FfiTag>>> card_tags(
      const std::vector<std::string>& card_ids) override;
  CoreResult<facade::FfiTag> create_tag(const std::string& user_id, const std::string& name) override;
  // The index's names across all the user's decks; an index without any
  // labelled card reads as not built.
  CoreResult<IndexNames> index_names(const std::string& user_id) override;
  // The optionals keep "not given" apart from a given value: an unset has_formula is not the same
  // argument as false, nor an unset topic the same as an empty one.
  CoreResult<std::vector<std::string>> index_card_ids(const std::string& user_id,
                                                      const std::optional<std::string>& topic,
                                                      const std::optional<std::string>& question_type,
                                                      std::optional<bool> has_formula) override;
  CoreResult<void> bulk_delete(const std::vector<std::string>& card_ids) override;
  CoreResult<void> bulk_flag(const std::vector<std::string>& card_ids, int32_t flag) override;
  CoreResult<void> bulk_suspend(const std::vector<std::string>& card_ids, bool suspend) override;
  CoreResult<void> bulk_move(const std::vector<std::string>& card_ids, const std::string& deck_id) override;
  CoreResult<void> bulk_tag(const std::vector<std::string>& card_ids, const std::string& tag_id) override;
  CoreResult<void> bulk_remove_tag(const std::vector<std::string>& card_ids, const std::string& tag_id) override;
  CoreResult<void> update_card(const std::string& card_id, const std::string& front, const std::string& back) override;

 private:
  // Null when there is no source or the source has no database, so test the result before using
  // it. The returned pointer shares ownership: hold it for a whole operation, as a second call
  // midway could give another database or none.
  std::shared_ptr<facade::TravikDatabase> current() const { return core_ ? core_() : nullptr; }

  app::CoreSource core_;
};

}  // namespace travik::features::browser
