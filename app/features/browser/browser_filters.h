// What the card browser searches for: the search text, the state, deck, tag,
// special, knowledge-index and card-id filters and the sort, and how they
// become one core search request. Pure values; no Qt, no I/O.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/shell/links/browse_handoff.h"
#include "core/facade/search_types.h"

namespace travik::features::browser {

// At most this many rows are shown; the search asks for one more to learn
// whether the result was cut.
inline constexpr int kResultLimit = 500;

struct BrowserFilters {
  std::string search_query;
  std::string selected_state;                 // "new", "learning", "review", "relearning"; anything else: all
  std::string selected_deck_id;               // empty: all decks
  std::set<std::string> selected_tag_ids;     // a card's note carries any of them
  std::optional<std::string> special_filter;  // "bookmarked", "flagged", "suspended", "leech", "formula"
  std::optional<std::string> topic_filter;
  std::optional<std::string> question_type_filter;
  // Cards handed over by another screen. It stays in force, shown as a
  // filter, until the user changes the search text or a filter.
  std::optional<std::vector<std::string>> card_id_filter;
  std::string sort_by = "due_date";  // a sort key's raw value
  bool sort_desc = false;

  bool operator==(const BrowserFilters&) const = default;
};

// The five sort keys' raw values, in menu order.
const std::vector<std::string>& sort_keys();
bool is_sort_key(const std::string& raw);

// The same key again flips the direction; another key sorts ascending.
// Text that names no key changes nothing (false).
bool apply_sort(BrowserFilters& filters, const std::string& raw_key);

// One for each present special, topic and question-type filter, plus one per
// selected tag. State, deck, search text and handed-over cards do not count.
int active_filter_count(const BrowserFilters& filters);

// The user's own changes: each drops the handed-over card ids.
void clear_popover_filters(BrowserFilters& filters);  // special, topic, type, tags
void toggle_tag(BrowserFilters& filters, const std::string& tag_id);

// True when the cards must first be looked up in the knowledge index (a
// topic or question-type filter, or the "formula" special) and no handed-over
// card ids take precedence.
bool needs_index_lookup(const BrowserFilters& filters);

// The core request. `restriction` is the card-id list of an index lookup;
// handed-over card ids, when present, take its place.
facade::FfiSearchFilter search_request(const BrowserFilters& filters,
                                       const std::optional<std::vector<std::string>>& restriction);

// Applies a hand-off. Returns false for `Query`, which waits for the search
// debounce; true when the caller should load at once.
bool apply_handoff(BrowserFilters& filters, const app::BrowseHandoff& handoff);

}  // namespace travik::features::browser
