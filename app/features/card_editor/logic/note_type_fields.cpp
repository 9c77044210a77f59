/*
 * Reads the field names of a note type and the map of pinned fields from JSON, and writes the map
 * back. Both readers parse through one size-limited helper that does not throw on malformed text,
 * and they drop entries of the wrong type instead of failing. An absent pin and a pin stored as
 * false mean the same to the queries.
 */
#include "card_editor/logic/note_type_fields.h"

#include <nlohmann/json.hpp>

namespace travik::card_editor {
namespace {

// Oversized text gives a null value and malformed text a discarded one. Neither is an array or an
// object, so the callers' type checks cover both failures.
nlohmann::json parse_bounded(std::string_view json) {
  if (json.size() > kMaxSettingsJsonBytes) return nlohmann::json();
  return nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
}

}  // namespace

std::vector<std::string> note_type_field_names(std::string_view fields_json) {
  std::vector<std::string> names;
  const nlohmann::json parsed = parse_bounded(fields_json);
  if (!parsed.is_array()) return names;
  for (const auto& item : parsed) {
    if (item.is_string()) {
      names.push_back(item.get<std::string>());
    } else if (item.is_object()) {
      const auto name = item.find("name");
      if (name != item.end() && name->is_string()) names.push_back(name->get<std::string>());
    }
  }
  return names;
}

PinMap parse_pin_map(std::string_view json) {
  PinMap pins;
  const nlohmann::json parsed = parse_bounded(json);
  if (!parsed.is_object()) return pins;
  for (const auto& [note_type, fields] : parsed.items()) {
    if (!fields.is_object()) continue;
    // The entry is made before its fields are looked at, so a note type with no boolean pins stays
    // in the map with an empty inner map.
    auto& entry = pins[note_type];
    for (const auto& [field, pinned] : fields.items())
      if (pinned.is_boolean()) entry[field] = pinned.get<bool>();
  }
  return pins;
}

std::string pin_map_json(const PinMap& pins) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [note_type, fields] : pins) {
    nlohmann::json entry = nlohmann::json::object();
    for (const auto& [field, pinned] : fields) entry[field] = pinned;
    out[note_type] = std::move(entry);
  }
  // By default dump throws on invalid UTF-8; the replace handler writes U+FFFD instead, so an odd
  // field name cannot make saving fail.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool is_pinned(const PinMap& pins, const std::string& note_type_id, const std::string& field) {
  const auto type = pins.find(note_type_id);
  if (type == pins.end()) return false;
  const auto pin = type->second.find(field);
  return pin != type->second.end() && pin->second;
}

bool has_pins(const PinMap& pins, const std::string& note_type_id) {
  const auto type = pins.find(note_type_id);
  if (type == pins.end()) return false;
  for (const auto& [field, pinned] : type->second)
    if (pinned) return true;
  return false;
}

void toggle_pin(PinMap& pins, const std::string& note_type_id, const std::string& field) {
  // The subscripts may insert a false entry, but that reads the same as an absent one, so the flip
  // does not depend on which side runs first.
  pins[note_type_id][field] = !is_pinned(pins, note_type_id, field);
}

}  // namespace travik::card_editor
