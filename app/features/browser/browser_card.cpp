/*
 * Converts core cards into browser rows, turning enum values into text and deriving the title and
 * subtitle from the type text and both faces. loaded_rows converts no more cards than the result
 * limit allows and records whether some were left out.
 */
#include "browser_card.h"

#include "browser_filters.h"

namespace travik::features::browser {

namespace {

std::string state_text(facade::FfiCardState state) {
  switch (state) {
    case facade::FfiCardState::Learning: return "learning";
    case facade::FfiCardState::Review: return "review";
    case facade::FfiCardState::Relearning: return "relearning";
    // The switch has no default, so the compiler can warn about a new enumerator; a value outside
    // the list also reads as "new".
    case facade::FfiCardState::New: break;
  }
  return "new";
}

std::string type_text(facade::FfiCardType type) {
  switch (type) {
    case facade::FfiCardType::Cloze: return "cloze";
    case facade::FfiCardType::ImageOcclusion: return "image_occlusion";
    case facade::FfiCardType::Basic: break;
  }
  return "basic";
}

}  // namespace

BrowserCard browser_card(const facade::FfiCard& card, const std::map<std::string, std::string>& deck_names) {
  BrowserCard row;
  row.id = card.id;
  row.front = card.front_content;
  row.back = card.back_content;
  const auto deck = deck_names.find(card.deck_id);
  row.deck_name = deck == deck_names.end() ? "Unknown" : deck->second;
  row.card_state = state_text(card.card_state);
  row.card_type = type_text(card.card_type);
  row.flag = card.flag;
  row.bookmarked = card.bookmarked;
  row.suspended = card.suspended;
  // Both texts depend on row.card_type, so it has to be filled in first.
  row.title = row_title(row.card_type, row.front, row.back);
  row.subtitle = row_subtitle(row.card_type, row.front, row.back);
  return row;
}

LoadedRows loaded_rows(const std::vector<facade::FfiCard>& cards,
                       const std::map<std::string, std::string>& deck_names) {
  LoadedRows loaded;
  const size_t kept = std::min(cards.size(), size_t{kResultLimit});
  // kResultLimit + 1 cards give kResultLimit rows and true, while exactly kResultLimit give false.
  // The search therefore has to ask for more than the limit for this to be noticed.
  loaded.truncated = cards.size() > kept;
  loaded.rows.reserve(kept);
  for (size_t i = 0; i < kept; ++i) loaded.rows.push_back(browser_card(cards[i], deck_names));
  return loaded;
}

}  // namespace travik::features::browser
