#include "facade_browser_core.h"

namespace travik::features::browser {

namespace {

constexpr char kNoIndex[] = "The knowledge index is not available";

template <class T>
CoreResult<T> converted(facade::FfiResult<T>&& result) {
  if (!result) return std::unexpected(result.error().display());
  return std::move(*result);
}

CoreResult<void> done(const facade::FfiResult<void>& result) {
  if (!result) return std::unexpected(result.error().display());
  return {};
}

}  // namespace

CoreResult<std::vector<facade::FfiCard>> FacadeBrowserCore::search_cards(const std::string& user_id,
                                                                         const facade::FfiSearchFilter& filter) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return converted(db->search_cards(user_id, filter));
}

CoreResult<std::map<std::string, std::string>> FacadeBrowserCore::deck_names(const std::string& user_id) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  auto data = db->get_dashboard_data(user_id);
  if (!data) return std::unexpected(data.error().display());
  std::map<std::string, std::string> names;
  for (const auto& deck : data->decks) names[deck.id] = deck.name;
  return names;
}

CoreResult<std::vector<facade::FfiTag>> FacadeBrowserCore::tags(const std::string& user_id) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return converted(db->get_tags(user_id));
}

CoreResult<std::map<std::string, std::vector<facade::FfiTag>>> FacadeBrowserCore::card_tags(
    const std::vector<std::string>& card_ids) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  auto tags = db->get_card_tags_bulk(card_ids);
  if (!tags) return std::unexpected(tags.error().display());
  return std::map<std::string, std::vector<facade::FfiTag>>(tags->begin(), tags->end());
}

CoreResult<facade::FfiTag> FacadeBrowserCore::create_tag(const std::string& user_id, const std::string& name) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return converted(db->create_tag(user_id, name));
}

CoreResult<IndexNames> FacadeBrowserCore::index_names(const std::string&) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return IndexNames{};
}

CoreResult<std::vector<std::string>> FacadeBrowserCore::index_card_ids(const std::string&,
                                                                       const std::optional<std::string>&,
                                                                       const std::optional<std::string>&,
                                                                       std::optional<bool>) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return std::unexpected(kNoIndex);
}

CoreResult<void> FacadeBrowserCore::bulk_delete(const std::vector<std::string>& card_ids) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return done(db->bulk_delete_cards(card_ids));
}

CoreResult<void> FacadeBrowserCore::bulk_flag(const std::vector<std::string>& card_ids, int32_t flag) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return done(db->bulk_flag_cards(card_ids, flag));
}

CoreResult<void> FacadeBrowserCore::bulk_suspend(const std::vector<std::string>& card_ids, bool suspend) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return done(db->bulk_suspend_cards(card_ids, suspend));
}

CoreResult<void> FacadeBrowserCore::bulk_tag(const std::vector<std::string>& card_ids, const std::string& tag_id) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return done(db->bulk_tag_cards(card_ids, tag_id));
}

CoreResult<void> FacadeBrowserCore::bulk_remove_tag(const std::vector<std::string>& card_ids,
                                                    const std::string& tag_id) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  const auto removed = db->bulk_remove_tag(card_ids, tag_id);
  if (!removed) return std::unexpected(removed.error().display());
  return {};
}

CoreResult<void> FacadeBrowserCore::update_card(const std::string& card_id, const std::string& front,
                                                const std::string& back) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return done(db->update_card(card_id, front, back));
}

}  // namespace travik::features::browser
