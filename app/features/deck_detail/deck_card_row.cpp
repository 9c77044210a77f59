/*
 * Builds the map of display values for one row of the card list and its summary panel. The texts
 * come from the preview functions, the type and state from small lookup switches, and the figures
 * from the decimal helpers. Every value except the leech flag leaves as text. Nothing is kept
 * between calls, so a row reflects the card and date it was given.
 */
#include "deck_card_row.h"

#include <algorithm>

#include "app/ui/text/card_text_markers.h"
#include "card_preview.h"
#include "decimal_text.h"
#include "app/ui/text/core_text.h"

namespace travik::features::deck_detail {
namespace {

using ui::q;

// There is no default label, so a compiler can warn when a new state is not handled. New, and a
// value outside the enum, reach the last return.
const char* state_key(CardState state) {
  switch (state) {
    case CardState::Learning: return "learning";
    case CardState::Review: return "review";
    case CardState::Relearning: return "relearning";
    case CardState::New: break;
  }
  return "new";
}

const char* state_text(CardState state) {
  switch (state) {
    case CardState::Learning: return "Learning";
    case CardState::Review: return "Review";
    case CardState::Relearning: return "Relearning";
    case CardState::New: break;
  }
  return "New";
}

const char* type_key(CardType type) {
  switch (type) {
    case CardType::Cloze: return "cloze";
    case CardType::ImageOcclusion: return "image_occlusion";
    case CardType::Basic: break;
  }
  return "basic";
}

// A basic card gets an empty badge text, unlike its key, which is "basic".
const char* type_badge(CardType type) {
  switch (type) {
    case CardType::Cloze: return "CLOZE";
    case CardType::ImageOcclusion: return "IMAGE";
    case CardType::Basic: break;
  }
  return "";
}

// The first picture the card shows, its front's before its back's; an
// occlusion card's picture is data, and the row names the card instead.
std::string row_picture(const DeckCard& card) {
  if (card.type == CardType::ImageOcclusion) return {};
  // Only the leading bytes of each side are searched, so a picture further in is not found. The
  // back is read only when the front gave nothing.
  std::string picture = ui::first_picture_source(std::string_view(card.front).substr(0, kPreviewInputLimit));
  if (picture.empty()) picture = ui::first_picture_source(std::string_view(card.back).substr(0, kPreviewInputLimit));
  return picture;
}

}  // namespace

QVariantMap deck_card_row(const DeckCard& card, std::chrono::year_month_day today) {
  // "front" and "frontText" differ for cloze cards only: "{{c1::Paris}}" reads "[...]" in the
  // first and keeps its deletion in the second. "dueText" is empty when due_date_text gives no
  // value.
  return {{"id", q(card.id)},
          {"front", q(front_preview(card))},
          {"back", q(back_preview(card))},
          {"frontText", q(front_text(card))},
          {"picture", q(row_picture(card))},
          {"cardType", type_key(card.type)},
          {"typeBadge", type_badge(card.type)},
          {"state", state_key(card.state)},
          {"stateText", state_text(card.state)},
          {"dueText", q(due_date_text(card.due_date, today).value_or(""))},
          {"easeText", q(one_decimal(card.ease))},
          // The summary panel's figures: "12d", "2.50", "3" (negative values count 0).
          {"intervalText", q(std::to_string(std::max(card.interval, 0)) + "d")},
          {"easeFigure", q(two_decimals(card.ease))},
          {"lapsesText", q(std::to_string(std::max(card.lapses, 0)))},
          {"isLeech", card.is_leech}};
}

}  // namespace travik::features::deck_detail
