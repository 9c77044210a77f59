#include "deck_card_row.h"

#include "card_preview.h"
#include "decimal_text.h"

namespace travik::features::deck_detail {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

const char* state_key(CardState state) {
  switch (state) {
    case CardState::Learning:
      return "learning";
    case CardState::Review:
      return "review";
    case CardState::Relearning:
      return "relearning";
    case CardState::New:
      break;
  }
  return "new";
}

const char* state_text(CardState state) {
  switch (state) {
    case CardState::Learning:
      return "Learning";
    case CardState::Review:
      return "Review";
    case CardState::Relearning:
      return "Relearning";
    case CardState::New:
      break;
  }
  return "New";
}

const char* type_key(CardType type) {
  switch (type) {
    case CardType::Cloze:
      return "cloze";
    case CardType::ImageOcclusion:
      return "image_occlusion";
    case CardType::Basic:
      break;
  }
  return "basic";
}

const char* type_badge(CardType type) {
  switch (type) {
    case CardType::Cloze:
      return "CLOZE";
    case CardType::ImageOcclusion:
      return "IMAGE";
    case CardType::Basic:
      break;
  }
  return "";
}

}  // namespace

QVariantMap deck_card_row(const DeckCard& card, std::chrono::year_month_day today, const LocalDayOf& local_day_of) {
  return {{"id", q(card.id)},
          {"front", q(front_preview(card))},
          {"back", q(back_preview(card))},
          {"cardType", type_key(card.type)},
          {"typeBadge", type_badge(card.type)},
          {"state", state_key(card.state)},
          {"stateText", state_text(card.state)},
          {"dueText", q(due_date_text(card.due_date, today, local_day_of).value_or(""))},
          {"easeText", q(one_decimal(card.ease))}};
}

}  // namespace travik::features::deck_detail
