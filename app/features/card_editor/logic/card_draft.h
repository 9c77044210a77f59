#pragma once

#include <map>
#include <string>
#include <vector>

namespace travik::card_editor {

// What the editor sheet holds when the user saves.
struct CardDraft {
  // Field names of the chosen note type; empty when the sheet shows the
  // fixed Front and Back blocks instead.
  std::vector<std::string> field_names;
  std::map<std::string, std::string> field_values;  // by field name
  std::string front;                                // Front block
  std::string back;                                 // Back block
  bool cloze_note_type = false;                     // the chosen note type's stored kind, never its name
  std::string card_type;                            // "basic", "cloze" or "image_occlusion"
  std::string css;                                  // the card's own CSS
};

// The texts a save stores.
struct CardTexts {
  std::string front;  // with the CSS block in front when there is CSS
  std::string back;
  std::string card_type;

  bool operator==(const CardTexts&) const = default;
};

// Whether Save is refused: the first field (or the Front block) is empty.
// No trimming: a field of spaces or markup is not empty.
bool is_primary_field_empty(const CardDraft& draft);

// A basic draft whose first field (or Front block) holds a cloze deletion
// and whose back shows nothing (no text, no picture): as a basic card it
// would have an empty answer, so it is stored as the cloze card it reads as.
bool is_cloze_by_its_text(const CardDraft& draft);

// The card to store. With note type fields: the first field is the front.
// A basic card's back is the second field, and every further field that
// holds text is appended after a horizontal rule, so no typed field is lost;
// with a single field there is no back. A cloze card (a cloze note type, or
// a draft that is cloze by its text) has the first field as its back too,
// followed by every further field that shows something, so the answer
// reveals the text and its extras. Without fields: the Front and Back
// blocks and the card type, a draft that is cloze by its text becoming a
// cloze card whose back is its front.
CardTexts compose_card(const CardDraft& draft);

}  // namespace travik::card_editor
