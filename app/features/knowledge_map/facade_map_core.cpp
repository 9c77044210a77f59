/*
 * Forwards each map query to the database that the source returns at that moment, and turns facade
 * errors into their display text. Every call asks the source again and holds the returned shared
 * pointer until it is done, so the database object outlives the call even if the source starts
 * returning another. Without a database the methods return kNoDatabase, except for a card lookup
 * with no ids. Nothing is cached between calls.
 */
#include "facade_map_core.h"

#include <algorithm>
#include <iterator>

namespace travik::features::knowledge_map {
namespace {

// Takes the result as an rvalue so that lists are moved out, not copied; the caller must not use
// the result afterwards.
template <class T>
CoreResult<T> converted(facade::FfiResult<T>&& result) {
  if (!result) return std::unexpected(result.error().display());
  return std::move(*result);
}

}  // namespace

CoreResult<facade::FfiKbIndexStatus> FacadeMapCore::kb_index_status(const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  return converted(db->kb_index_status(user_id));
}

CoreResult<std::vector<facade::FfiTopicInsight>> FacadeMapCore::topic_insights(
    const std::string& user_id, const std::optional<std::string>& scope) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  return converted(db->get_topic_insights(user_id, scope));
}

CoreResult<std::vector<facade::FfiDeck>> FacadeMapCore::decks(const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  // The dashboard's figures without its day lists (the review heatmap and
  // forecast), which the map does not show and which read every review.
  auto data = db->get_dashboard_critical(user_id);
  if (!data) return std::unexpected(data.error().display());
  return std::move(data->decks);
}

CoreResult<std::vector<facade::FfiDeckWeakness>> FacadeMapCore::weak_decks(const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  // Blocks the calling thread until the report is ready, so this belongs on a worker thread. Only
  // the weak deck list is kept from the report.
  auto report = db->get_weak_spots(user_id).await();
  if (!report) return std::unexpected(report.error().display());
  return std::move(report->weak_decks);
}

CoreResult<std::vector<double>> FacadeMapCore::fsrs_parameters(const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  return converted(db->get_fsrs_parameters(user_id));
}

CoreResult<std::vector<facade::FfiCard>> FacadeMapCore::deck_cards(const std::string& deck_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  return converted(db->get_deck_cards(deck_id));
}

CoreResult<std::vector<std::string>> FacadeMapCore::card_ids_by_index(const std::string& user_id,
                                                                      const std::optional<std::string>& topic,
                                                                      bool untagged_only) {
  // Of the search's optional filters only the topic is passed on; the others stay unset. A topic
  // of nullopt leaves that filter unset too.
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  return converted(
      db->search_card_ids_by_index(user_id, std::nullopt, topic, std::nullopt, std::nullopt, untagged_only));
}

CoreResult<std::vector<facade::FfiCard>> FacadeMapCore::cards_by_ids(const std::string& user_id,
                                                                     const std::vector<std::string>& ids) {
  // Tested before the database, so an empty request succeeds even while none is open.
  if (ids.empty()) return std::vector<facade::FfiCard>{};
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabase);
  std::vector<facade::FfiCard> cards;
  cards.reserve(ids.size());
  // Slices are half-open ranges: 12,000 ids are read as 0 to 5,000, 5,000 to 10,000 and 10,000 to
  // 12,000. The same database handle serves all slices of one call.
  for (std::size_t start = 0; start < ids.size(); start += kIdsPerSearch) {
    const std::size_t end = std::min(ids.size(), start + kIdsPerSearch);
    const std::vector<std::string> batch(ids.begin() + static_cast<std::ptrdiff_t>(start),
                                         ids.begin() + static_cast<std::ptrdiff_t>(end));
    auto found = db->get_card_figures(user_id, batch);
    // One failed slice fails the whole call and drops the cards already read, so a caller never
    // takes a partial list for the full cluster.
    if (!found) return std::unexpected(found.error().display());
    std::move(found->begin(), found->end(), std::back_inserter(cards));
  }
  return cards;
}

}  // namespace travik::features::knowledge_map
