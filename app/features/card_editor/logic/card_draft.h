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
  std::string note_type_name;                       // "" without a note type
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

// The note type named exactly "Cloze" (case-sensitive) makes cloze cards.
inline constexpr const char* kClozeNoteTypeName = "Cloze";

// Whether Save is refused: the first field (or the Front block) is empty.
// No trimming: a field of spaces or markup is not empty.
bool is_primary_field_empty(const CardDraft& draft);

// The card to store. With note type fields: the first field is the front,
// the second the back, and every further field that holds text is kept too,
// appended to the back after a horizontal rule, so no typed field is lost.
// With a single field there is no back. Without fields: the Front and Back
// blocks and the card type.
CardTexts compose_card(const CardDraft& draft);

}  // namespace travik::card_editor
