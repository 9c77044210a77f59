// A SAX handler that writes down each event of a JSON reading, for comparing
// the quick reader's events with the library's (the unit test and the fuzz
// target).
#pragma once

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace travik::packages::test {

// Writes each event as a line; stops (returns false) at event `stop_at`.
class JsonEventRecorder {
 public:
  using Json = nlohmann::json;

  explicit JsonEventRecorder(std::size_t stop_at = SIZE_MAX) : stop_at_(stop_at) {}

  std::vector<std::string> events;

  bool null() { return add("null"); }
  bool boolean(bool value) { return add(value ? "true" : "false"); }
  bool number_integer(Json::number_integer_t value) { return add("int " + std::to_string(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return add("uint " + std::to_string(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t& token) {
    char bits[32];
    std::snprintf(bits, sizeof bits, "%a", value);
    return add("float " + std::string(bits) + " " + token);
  }
  bool string(Json::string_t& text) { return add("string " + text); }
  bool binary(Json::binary_t&) { return add("binary"); }
  bool start_object(std::size_t) { return add("{"); }
  bool key(Json::string_t& name) { return add("key " + name); }
  bool end_object() { return add("}"); }
  bool start_array(std::size_t) { return add("["); }
  bool end_array() { return add("]"); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  bool add(std::string event) {
    events.push_back(std::move(event));
    return events.size() < stop_at_;
  }
  std::size_t stop_at_;
};

// The library's strict reading of `text` into `recorder`.
inline bool library_reads(std::string_view text, JsonEventRecorder& recorder) {
  return nlohmann::json::sax_parse(text.begin(), text.end(), &recorder, nlohmann::json::input_format_t::json, true,
                                   false);
}

}  // namespace travik::packages::test
