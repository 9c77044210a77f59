// The few core operations the card browser uses. The application passes the
// facade behind it (FacadeBrowserCore); tests pass a fake. Every call may run
// on a worker thread, so an implementation must be callable from any thread.
// Failures carry the text the user sees; while no database is open each
// operation fails with kNoDatabase.
#pragma once

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/search_types.h"
#include "core/facade/tag_types.h"
#include "core/facade/types.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::browser {

inline constexpr const char* kNoDatabase = app::kDatabaseNotAvailable;

template <class T>
using CoreResult = std::expected<T, std::string>;

// What the knowledge index offers the filter popover.
struct IndexNames {
  bool indexed = false;
  std::vector<std::string> topics;
  std::vector<std::string> question_types;
};

// One deck of the user; `parent_id` is empty at the top level.
struct DeckEntry {
  std::string id;
  std::string name;
  std::string parent_id;

  bool operator==(const DeckEntry&) const = default;
};

class BrowserCore {
 public:
  virtual ~BrowserCore() = default;

  // The folder card pictures and sounds are read from; "" without a database.
  virtual std::string media_dir() const = 0;
  virtual CoreResult<std::vector<facade::FfiCard>> search_cards(const std::string& user_id,
                                                                const facade::FfiSearchFilter& filter) = 0;
  // Every deck of the user, in no defined order.
  virtual CoreResult<std::vector<DeckEntry>> decks(const std::string& user_id) = 0;
  virtual CoreResult<std::vector<facade::FfiTag>> tags(const std::string& user_id) = 0;
  // Cards without tags have no entry.
  virtual CoreResult<std::map<std::string, std::vector<facade::FfiTag>>> card_tags(
      const std::vector<std::string>& card_ids) = 0;
  virtual CoreResult<facade::FfiTag> create_tag(const std::string& user_id, const std::string& name) = 0;

  // The knowledge index: its names, and the ids of the cards that match
  // (each given condition must hold).
  virtual CoreResult<IndexNames> index_names(const std::string& user_id) = 0;
  virtual CoreResult<std::vector<std::string>> index_card_ids(const std::string& user_id,
                                                              const std::optional<std::string>& topic,
                                                              const std::optional<std::string>& question_type,
                                                              std::optional<bool> has_formula) = 0;

  virtual CoreResult<void> bulk_delete(const std::vector<std::string>& card_ids) = 0;
  virtual CoreResult<void> bulk_flag(const std::vector<std::string>& card_ids, int32_t flag) = 0;
  virtual CoreResult<void> bulk_suspend(const std::vector<std::string>& card_ids, bool suspend) = 0;
  // Moves the cards (not their notes) to the deck; all or none.
  virtual CoreResult<void> bulk_move(const std::vector<std::string>& card_ids, const std::string& deck_id) = 0;
  virtual CoreResult<void> bulk_tag(const std::vector<std::string>& card_ids, const std::string& tag_id) = 0;
  virtual CoreResult<void> bulk_remove_tag(const std::vector<std::string>& card_ids, const std::string& tag_id) = 0;
  virtual CoreResult<void> update_card(const std::string& card_id, const std::string& front,
                                       const std::string& back) = 0;
};

}  // namespace travik::features::browser
