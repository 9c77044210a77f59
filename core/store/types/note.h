// Notes (the field values a card was made from) and their note types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace travik {

struct Note {
  std::string id;
  std::string note_type_id;
  std::string deck_id;
  std::string field_values;  // JSON object: field name -> field text
  std::string raw_flds;      // imported field bytes kept verbatim; "" when none
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;

  bool operator==(const Note&) const = default;
};

struct NoteType {
  std::string id;
  std::string user_id;
  std::string name;
  std::string fields;          // JSON text
  std::string card_templates;  // JSON text
  std::optional<std::string> css;
  std::optional<std::vector<uint8_t>> add_on_data;
  std::optional<std::string> created_at;
  bool is_cloze = false;  // makes cloze cards (one per cloze number), else one card per template

  bool operator==(const NoteType&) const = default;
};

}  // namespace travik
