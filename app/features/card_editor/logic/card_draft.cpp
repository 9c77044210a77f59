#include "card_editor/logic/card_draft.h"

#include "card_editor/logic/card_css.h"

namespace travik::card_editor {
namespace {

std::string value_of(const CardDraft& draft, const std::string& field) {
  const auto it = draft.field_values.find(field);
  return it == draft.field_values.end() ? std::string() : it->second;
}

std::string back_of_fields(const CardDraft& draft) {
  if (draft.field_names.size() < 2) return {};
  std::string back = value_of(draft, draft.field_names[1]);
  for (std::size_t i = 2; i < draft.field_names.size(); ++i) {
    const std::string extra = value_of(draft, draft.field_names[i]);
    if (!extra.empty()) back += "<hr>" + extra;
  }
  return back;
}

}  // namespace

bool is_primary_field_empty(const CardDraft& draft) {
  if (draft.field_names.empty()) return draft.front.empty();
  return value_of(draft, draft.field_names.front()).empty();
}

CardTexts compose_card(const CardDraft& draft) {
  CardTexts texts;
  if (draft.field_names.empty()) {
    texts = {draft.front, draft.back, draft.card_type};
  } else {
    texts.front = value_of(draft, draft.field_names.front());
    texts.back = back_of_fields(draft);
    texts.card_type = draft.note_type_name == kClozeNoteTypeName ? "cloze" : draft.card_type;
  }
  texts.front = embed_card_css(draft.css, texts.front);
  return texts;
}

}  // namespace travik::card_editor
