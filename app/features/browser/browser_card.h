// One row of the card browser, built from a core card; its display texts are
// worked out once per load, not at every rendering.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/types.h"
#include "row_text.h"

namespace travik::features::browser {

struct BrowserCard {
  std::string id;
  std::string front;
  std::string back;
  std::string deck_name;   // "Unknown" when the deck is not among the user's decks
  std::string card_state;  // "new", "learning", "review", "relearning"
  std::string card_type;   // "basic", "cloze", "image_occlusion"
  int flag = 0;
  bool bookmarked = false;
  bool suspended = false;
  std::vector<TitleRun> title;
  std::optional<std::string> subtitle;
};

BrowserCard browser_card(const facade::FfiCard& card, const std::map<std::string, std::string>& deck_names);

// The rows of one search: at most kResultLimit, and whether the core had more.
struct LoadedRows {
  std::vector<BrowserCard> rows;
  bool truncated = false;
};

LoadedRows loaded_rows(const std::vector<facade::FfiCard>& cards, const std::map<std::string, std::string>& deck_names);

}  // namespace travik::features::browser
