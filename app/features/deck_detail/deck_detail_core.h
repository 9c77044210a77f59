// The few core operations the deck screen uses. The view model asks its
// source for a core on the main thread at each use (none while no database
// is open) and hands that core to a worker: every call may run on any
// thread, and the core keeps its own handle to the database for the call.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "deck_detail_records.h"

namespace travik::features::deck_detail {

// Failures carry the text the user sees.
template <class T>
using CoreResult = std::expected<T, std::string>;

// What one load of the deck screen reads.
struct DeckLoad {
  std::int64_t card_count = 0;  // the deck's own cards
  CardPage first_page;
  // Every deck of the user with its counts, or why that query failed (the
  // screen does without its overview numbers then).
  CoreResult<std::vector<DeckSummary>> decks;
};

class DeckDetailCore {
 public:
  virtual ~DeckDetailCore() = default;

  // The deck's card count and first page, then the dashboard's decks. A
  // failure of the count or the page fails the load.
  virtual CoreResult<DeckLoad> load(const std::string& deck_id, const std::string& user_id) = 0;
  // The page after `cursor` (as the previous page returned it).
  virtual CoreResult<CardPage> cards_after(const std::string& deck_id, const std::string& cursor) = 0;
  // Newest first.
  virtual CoreResult<std::vector<CardReview>> card_reviews(const std::string& card_id) = 0;
  virtual CoreResult<StruggleProfile> struggle_profile(const std::string& deck_id, const std::string& user_id,
                                                       std::int64_t now_unix) = 0;
  virtual CoreResult<void> delete_card(const std::string& card_id) = 0;
  // Deletes the deck and every deck below it, with their cards.
  virtual CoreResult<void> delete_deck(const std::string& deck_id) = 0;
  // An empty parent id moves the deck to the top level.
  virtual CoreResult<void> move_deck(const std::string& deck_id, const std::string& parent_id) = 0;
  // The folder of the card media, where the pictures the rows show are.
  virtual std::string media_dir() const = 0;
};

// Called on the main thread; null while no database is open.
using DeckDetailCoreSource = std::function<std::shared_ptr<DeckDetailCore>()>;

}  // namespace travik::features::deck_detail
