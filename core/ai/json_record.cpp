/*
 * Turns JSON text into a document and reads records out of it by key index. parse_strict_json
 * feeds the library's SAX events to StrictDomBuilder, which builds the tree and leaves a marker
 * entry where an object repeats a key. Record::open then looks up the named keys, refuses one that
 * has a marker, and stores pointers to the values; the typed readers check the kind of value only
 * when called. Since those pointers lead into the document, it must outlive the Record and stay
 * unchanged meanwhile.
 */
#include "core/ai/json_record.h"

#include <fmt/format.h>

#include "core/store/types/bounded_json.h"

namespace travik::ai {
namespace {

using nlohmann::json;

const std::string kDuplicatePrefix("\x01duplicate\x01", 11);

// Builds the document like the library's own parser, but keeps a marker
// beside every key that an object repeats.
class StrictDomBuilder {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  bool null() { return put(json(nullptr)); }
  bool boolean(bool value) { return put(json(value)); }
  bool number_integer(number_integer_t value) { return put(json(value)); }
  bool number_unsigned(number_unsigned_t value) { return put(json(value)); }
  bool number_float(number_float_t value, const string_t&) { return put(json(value)); }
  bool string(string_t& value) { return put(json(std::move(value))); }
  bool binary(binary_t& value) { return put(json::binary(std::move(value))); }

  bool start_object(std::size_t) {
    json* made = place(json::object());
    stack_.push_back(made);
    return true;
  }
  bool key(string_t& name) {
    json& object = *stack_.back();
    // The earlier value moves under the marker key, and place() then writes the new one under the
    // plain key. For {"a":1,"a":2} the object ends with "a" as 2 and the marker for "a" holding 1.
    if (auto it = object.find(name); it != object.end()) {
      object[kDuplicatePrefix + name] = std::move(*it);
      object.erase(name);
    }
    // One key is enough for all depths: place() has used it before a nested object can set
    // another.
    key_ = std::move(name);
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    json* made = place(json::array());
    stack_.push_back(made);
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    error_ = error.what();
    return false;
  }

  json take_root() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  bool put(json value) {
    place(std::move(value));
    return true;
  }
  json* place(json value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }

  json root_;
  // Open containers, outermost first. The pointers hold through the build: push_back may move the
  // elements of an array, but only after the child before it has closed and left the stack, and
  // map insertions do not move other members.
  std::vector<json*> stack_;
  std::string key_;
  std::string error_;
};

std::string type_error(const char* key, const char* expected) {
  return fmt::format("invalid type for `{}`: expected {}", key, expected);
}

}  // namespace

Read<json> parse_strict_json(std::string_view text) {
  // Depth is checked on the raw text, before the builder makes any value.
  if (json_nests_too_deep(text)) return std::unexpected(json_too_deep_message());
  StrictDomBuilder builder;
  const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
  if (!ok) return std::unexpected(builder.error().empty() ? std::string("invalid JSON") : builder.error());
  return builder.take_root();
}

bool is_duplicate_marker(const std::string& key) { return key.starts_with(kDuplicatePrefix); }

// An object is read by name and an array by position. A repeated key fails only if it is one of
// `keys`. A short array leaves its last fields missing: for the keys topic and question_type,
// ["Heart"] gives a null question_type, which required_text later reports, while three values fail
// here at once.
Read<Record> Record::open(const json& value, std::initializer_list<const char*> keys) {
  Record record;
  record.keys_.assign(keys.begin(), keys.end());
  record.fields_.assign(keys.size(), nullptr);
  if (value.is_object()) {
    for (std::size_t i = 0; i < record.keys_.size(); ++i) {
      const std::string key = record.keys_[i];
      if (value.contains(kDuplicatePrefix + key)) return std::unexpected(fmt::format("duplicate field `{}`", key));
      if (auto it = value.find(key); it != value.end()) record.fields_[i] = &*it;
    }
    return record;
  }
  if (value.is_array()) {
    if (value.size() > record.keys_.size()) {
      return std::unexpected(fmt::format("invalid length {}, expected {} values", value.size(), keys.size()));
    }
    for (std::size_t i = 0; i < value.size(); ++i) record.fields_[i] = &value[i];
    return record;
  }
  return std::unexpected(std::string("invalid type: expected an object or an array"));
}

// JSON null is present but no string, so it gives the type error and not the missing-field one.
Read<std::string> Record::required_text(std::size_t index) const {
  const json* value = fields_[index];
  if (value == nullptr) return std::unexpected(fmt::format("missing field `{}`", keys_[index]));
  if (!value->is_string()) return std::unexpected(type_error(keys_[index], "a string"));
  return value->get<std::string>();
}

// The fallback stands in only for a missing field; null or another type still fails through
// required_text.
Read<std::string> Record::text_or(std::size_t index, std::string fallback) const {
  if (fields_[index] == nullptr) return fallback;
  return required_text(index);
}

Read<std::optional<std::string>> Record::optional_text(std::size_t index) const {
  const json* value = fields_[index];
  if (value == nullptr || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return std::unexpected(type_error(keys_[index], "a string"));
  return std::optional<std::string>(value->get<std::string>());
}

Read<bool> Record::bool_or(std::size_t index, bool fallback) const {
  const json* value = fields_[index];
  if (value == nullptr) return fallback;
  if (!value->is_boolean()) return std::unexpected(type_error(keys_[index], "a boolean"));
  return value->get<bool>();
}

Read<std::vector<std::string>> Record::text_list_or_empty(std::size_t index) const {
  const json* value = fields_[index];
  std::vector<std::string> out;
  if (value == nullptr) return out;
  if (!value->is_array()) return std::unexpected(type_error(keys_[index], "a sequence"));
  // One element of another type fails the whole list instead of being dropped.
  for (const json& element : *value) {
    if (!element.is_string()) return std::unexpected(type_error(keys_[index], "a sequence of strings"));
    out.push_back(element.get<std::string>());
  }
  return out;
}

Read<const json*> Record::required_array(std::size_t index) const {
  const json* value = fields_[index];
  if (value == nullptr) return std::unexpected(fmt::format("missing field `{}`", keys_[index]));
  if (!value->is_array()) return std::unexpected(type_error(keys_[index], "a sequence"));
  return value;
}

// A null pointer here means success with the key absent, so callers must test it after testing the
// result. JSON null is not an array and gives an error.
Read<const json*> Record::array_or_null(std::size_t index) const {
  const json* value = fields_[index];
  if (value == nullptr) return static_cast<const json*>(nullptr);
  if (!value->is_array()) return std::unexpected(type_error(keys_[index], "a sequence"));
  return value;
}

}  // namespace travik::ai
