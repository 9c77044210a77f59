#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace travik::card_editor {

// The field names of a note type from its fields JSON: an array whose
// elements are names or objects with a string "name"; other elements are
// skipped, duplicates kept. Anything but an array (or an oversized text)
// gives no fields.
std::vector<std::string> note_type_field_names(std::string_view fields_json);

// Pinned fields kept between rapid adds: note type id -> field name (or
// "tags") -> pinned. Stored as that JSON object.
using PinMap = std::map<std::string, std::map<std::string, bool>>;

// Entries that are not booleans under objects are skipped; a text that is
// not such an object gives an empty map.
PinMap parse_pin_map(std::string_view json);
std::string pin_map_json(const PinMap& pins);

// Whether `field` is pinned for `note_type_id`.
bool is_pinned(const PinMap& pins, const std::string& note_type_id, const std::string& field);
// Whether the note type has any pinned entry.
bool has_pins(const PinMap& pins, const std::string& note_type_id);
// Flips one pin (an absent pin becomes true; a pin switched off stays as false).
void toggle_pin(PinMap& pins, const std::string& note_type_id, const std::string& field);

inline constexpr std::size_t kMaxSettingsJsonBytes = 1 << 20;

}  // namespace travik::card_editor
