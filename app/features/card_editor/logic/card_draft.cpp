/*
 * Turns the editor's draft into the front, back and card type to store. The draft has two shapes,
 * named fields or fixed Front and Back blocks, and primary_text and basic_back hide that
 * difference from the checks. compose_card first asks whether a basic draft reads as a cloze, then
 * picks the texts, and adds the CSS last, to the front alone.
 */
#include "card_editor/logic/card_draft.h"

#include "app/ui/text/card_css.h"
#include "card_editor/logic/cloze_preview.h"
#include "core/store/types/ascii_case.h"

namespace travik::card_editor {

using ui::embed_card_css;

namespace {

// A field without a stored value reads as empty, so field_values need not cover every name.
std::string value_of(const CardDraft& draft, const std::string& field) {
  const auto it = draft.field_values.find(field);
  return it == draft.field_values.end() ? std::string() : it->second;
}

bool starts_with_ignoring_case(std::string_view text, std::size_t at, std::string_view word) {
  // `at` must not exceed the text's size, or the unsigned subtraction wraps. `word` must be in
  // lower case, as only the text's letters are folded.
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (ascii_lower(text[at + i]) != word[i]) return false;
  }
  return true;
}

// Whether HTML shows anything: text other than white space and &nbsp;
// outside tags, or a picture, sound or video. The editor leaves "<p></p>"
// in a field the user emptied.
bool shows_something(std::string_view html) {
  bool in_tag = false;
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (in_tag) {
      in_tag = c != '>';
    } else if (c == '<') {
      for (std::string_view media : {"<img", "<audio", "<video"})
        if (starts_with_ignoring_case(html, i, media)) return true;
      in_tag = true;
    } else if (starts_with_ignoring_case(html, i, "&nbsp;")) {
      // Five here and one from the loop step over the six characters of the entity.
      i += 5;
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      return true;
    }
  }
  return false;
}

std::string primary_text(const CardDraft& draft) {
  return draft.field_names.empty() ? draft.front : value_of(draft, draft.field_names.front());
}

std::string basic_back(const CardDraft& draft) {
  if (draft.field_names.empty()) return draft.back;
  if (draft.field_names.size() < 2) return {};
  std::string back = value_of(draft, draft.field_names[1]);
  // With the values Q, A, nothing and Y, the back is A, a rule and Y; the empty third field adds
  // no rule.
  for (std::size_t i = 2; i < draft.field_names.size(); ++i) {
    const std::string extra = value_of(draft, draft.field_names[i]);
    if (!extra.empty()) back += "<hr>" + extra;
  }
  return back;
}

std::string cloze_back(const CardDraft& draft) {
  std::string back = primary_text(draft);
  for (std::size_t i = 1; i < draft.field_names.size(); ++i) {
    const std::string extra = value_of(draft, draft.field_names[i]);
    // Stricter than basic_back: a field left with only an empty paragraph adds no rule here.
    if (shows_something(extra)) back += "<hr>" + extra;
  }
  return back;
}

}  // namespace

bool is_primary_field_empty(const CardDraft& draft) { return primary_text(draft).empty(); }

bool is_cloze_by_its_text(const CardDraft& draft) {
  // Without field names the note type's flag is ignored. With them, a cloze note type needs no
  // guess from the text, because compose_card already treats it as a cloze.
  const bool basic = draft.card_type == "basic" && (draft.field_names.empty() || !draft.cloze_note_type);
  return basic && !cloze_card_numbers(primary_text(draft)).empty() && !shows_something(basic_back(draft));
}

CardTexts compose_card(const CardDraft& draft) {
  CardTexts texts;
  const bool by_text = is_cloze_by_its_text(draft);
  if (draft.field_names.empty()) {
    texts =
        by_text ? CardTexts{draft.front, draft.front, "cloze"} : CardTexts{draft.front, draft.back, draft.card_type};
  } else if (draft.cloze_note_type || by_text) {
    texts = {primary_text(draft), cloze_back(draft), "cloze"};
  } else {
    texts = {primary_text(draft), basic_back(draft), draft.card_type};
  }
  // Done after the texts are chosen, so a cloze back copied from the front carries no CSS block.
  texts.front = embed_card_css(draft.css, texts.front);
  return texts;
}

}  // namespace travik::card_editor
