// Strict reading of records from model and gateway answers: the whole text
// must be one JSON document (only JSON white space around it), a key given
// twice in a record fails it, unnamed keys are skipped, and a record may
// also be written as an array of its values in key order.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ai/untrusted.h"

namespace travik::ai {

using ReadResult = std::expected<void, std::string>;
template <class T>
using Read = std::expected<T, std::string>;

// Parses one document. An object that repeats a key keeps the last value
// under the key and remembers the repetition (see `is_duplicate_marker`).
Read<nlohmann::json> parse_strict_json(std::string_view text);

// Whether an object key is the marker of a repeated key (skip it when
// iterating an object whose keys are data, such as ids).
bool is_duplicate_marker(const std::string& key);

class Record {
 public:
  // `value` is an object or an array of values in the order of `keys`.
  static Read<Record> open(const nlohmann::json& value, std::initializer_list<const char*> keys);

  // The value of the key at `index`; nullptr when missing.
  const nlohmann::json* field(std::size_t index) const { return fields_[index]; }
  const char* key(std::size_t index) const { return keys_[index]; }

  Read<std::string> required_text(std::size_t index) const;
  Read<std::string> text_or(std::size_t index, std::string fallback) const;
  // JSON null counts as absent.
  Read<std::optional<std::string>> optional_text(std::size_t index) const;
  Read<bool> bool_or(std::size_t index, bool fallback) const;
  Read<std::vector<std::string>> text_list_or_empty(std::size_t index) const;
  // The list's value, which must be an array; nullptr when missing.
  Read<const nlohmann::json*> required_array(std::size_t index) const;
  Read<const nlohmann::json*> array_or_null(std::size_t index) const;

 private:
  std::vector<const char*> keys_;
  std::vector<const nlohmann::json*> fields_;
};

// Reads a model reply as a record in two attempts: the whole reply, then
// the inside of its first fenced block. `accept` reads the parsed document
// and applies the caller's acceptance check; nothing means it failed.
template <class T>
std::optional<T> read_model_reply(std::string_view reply,
                                  const std::function<std::optional<T>(const nlohmann::json&)>& accept) {
  if (auto document = parse_strict_json(reply)) {
    if (auto result = accept(*document)) return result;
  }
  if (auto fenced = extract_fenced_json(reply)) {
    if (auto document = parse_strict_json(*fenced)) {
      if (auto result = accept(*document)) return result;
    }
  }
  return std::nullopt;
}

}  // namespace travik::ai
