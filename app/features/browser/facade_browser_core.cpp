/*
 * Carries out the browser's core calls on the database facade and turns the facade's results into
 * CoreResult, with each error reduced to its display text. Every method first asks current() for
 * the database and, when there is none, returns without calling further: kNoDatabase as the error,
 * or an empty path from media_dir. The handle is taken once per call, so a method with several
 * reads makes them all on the same one. Nothing is cached here.
 */
#include "facade_browser_core.h"

namespace travik::features::browser {

namespace {

// Takes the result as an rvalue so that a long list of cards is moved out and not copied.
template <class T>
CoreResult<T> converted(facade::FfiResult<T>&& result) {
  if (!result) return std::unexpected(result.error().display());
  return std::move(*result);
}

// The counterpart for calls that give back nothing but success or failure.
CoreResult<void> done(const facade::FfiResult<void>& result) {
  if (!result) return std::unexpected(result.error().display());
  return {};
}

}  // namespace

// Has no way to report an error, so an empty string stands for no database.
std::string FacadeBrowserCore::media_dir() const {
  const auto db = current();
  return db ? db->media_dir() : std::string();
}

CoreResult<std::vector<facade::FfiCard>> FacadeBrowserCore::search_cards(const std::string& user_id,
                                                                         const facade::FfiSearchFilter& filter) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return converted(db->search_cards(user_id, filter));
}

// Takes the decks out of the dashboard data and keeps only what the browser needs of each: id,
// name and parent, the last of which lets a caller rebuild the tree.
CoreResult<std::vector<DeckEntry>> FacadeBrowserCore::decks(const std::string& user_id) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  auto data = db->get_dashboard_data(user_id);
  if (!data) return std::unexpected(data.error().display());
  std::vector<DeckEntry> decks;
  decks.reserve(data->decks.size());
  for (const auto& deck : data->decks) decks.push_back({deck.id, deck.name, deck.parent_id});
  return decks;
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
  // Copied into an ordered map, so callers walk the cards in id order. A card for which the facade
  // returns no entry has none here either.
  return std::map<std::string, std::vector<facade::FfiTag>>(tags->begin(), tags->end());
}

CoreResult<facade::FfiTag> FacadeBrowserCore::create_tag(const std::string& user_id, const std::string& name) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return converted(db->create_tag(user_id, name));
}

// Up to three reads, one after the other, and the first failure ends the call with its error;
// topics are never returned without the question types.
CoreResult<IndexNames> FacadeBrowserCore::index_names(const std::string& user_id) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  auto status = db->kb_index_status(user_id);
  if (!status) return std::unexpected(status.error().display());
  // Nothing indexed yet: the index's filters stay hidden and nothing more is read.
  if (status->indexed < 1) return IndexNames{};
  auto topics = db->get_topic_insights(user_id, std::nullopt);
  if (!topics) return std::unexpected(topics.error().display());
  auto types = db->get_question_type_insights(user_id, std::nullopt);
  if (!types) return std::unexpected(types.error().display());
  // `indexed` is set from the status count, not from the lists, so it stays true even if both
  // lists come back empty.
  IndexNames names{.indexed = true};
  for (const auto& topic : *topics) names.topics.push_back(topic.topic);
  for (const auto& type : *types) names.question_types.push_back(type.question_type);
  return names;
}

CoreResult<std::vector<std::string>> FacadeBrowserCore::index_card_ids(const std::string& user_id,
                                                                       const std::optional<std::string>& topic,
                                                                       const std::optional<std::string>& question_type,
                                                                       std::optional<bool> has_formula) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  // The three filters are passed on as given, so an unset one reaches the facade as an empty
  // optional and not as an empty string or false.
  return converted(db->search_card_ids_by_index(user_id, std::nullopt, topic, question_type, has_formula, false));
}

// Like the other bulk calls, hands over the whole list at once and gets one result for it; which
// card caused a failure is not reported separately.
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

CoreResult<void> FacadeBrowserCore::bulk_move(const std::vector<std::string>& card_ids, const std::string& deck_id) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return done(db->bulk_move_cards(card_ids, deck_id));
}

CoreResult<void> FacadeBrowserCore::bulk_tag(const std::vector<std::string>& card_ids, const std::string& tag_id) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return done(db->bulk_tag_cards(card_ids, tag_id));
}

// Passes on only whether the removal succeeded; a value that the facade returns with success is
// dropped.
CoreResult<void> FacadeBrowserCore::bulk_remove_tag(const std::vector<std::string>& card_ids,
                                                    const std::string& tag_id) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  const auto removed = db->bulk_remove_tag(card_ids, tag_id);
  if (!removed) return std::unexpected(removed.error().display());
  return {};
}

// `front` is the joined form, with the card's CSS block already embedded by the editor's save
// request; nothing is added or checked here.
CoreResult<void> FacadeBrowserCore::update_card(const std::string& card_id, const std::string& front,
                                                const std::string& back) {
  const auto db = current();
  if (!db) return std::unexpected(kNoDatabase);
  return done(db->update_card(card_id, front, back));
}

}  // namespace travik::features::browser
