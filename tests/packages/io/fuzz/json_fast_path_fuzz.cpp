// libFuzzer target: the quick JSON reader against the library's strict
// reader on arbitrary text. A text read quickly is one the library reads
// with the same events; a text the library refuses is declined.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/packages/json_fast_path.h"

namespace {

using Json = nlohmann::json;

struct Recorder {
  std::vector<std::string> events;

  bool add(std::string event) {
    events.push_back(std::move(event));
    return true;
  }
  bool null() { return add("null"); }
  bool boolean(bool value) { return add(value ? "true" : "false"); }
  bool number_integer(Json::number_integer_t value) { return add("i" + std::to_string(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return add("u" + std::to_string(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t& token) {
    std::string bits(reinterpret_cast<const char*>(&value), sizeof value);
    return add("f" + bits + token);
  }
  bool string(Json::string_t& text) { return add("s" + text); }
  bool binary(Json::binary_t&) { return add("b"); }
  bool start_object(std::size_t) { return add("{"); }
  bool key(Json::string_t& name) { return add("k" + name); }
  bool end_object() { return add("}"); }
  bool start_array(std::size_t) { return add("["); }
  bool end_array() { return add("]"); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Recorder quick;
  Recorder library;
  const auto outcome = travik::packages::read_json_fast_path(text, quick);
  const bool read = Json::sax_parse(text.begin(), text.end(), &library, Json::input_format_t::json, true, false);
  if (outcome == travik::packages::JsonFastPath::StoppedByHandler) std::abort();
  if (outcome == travik::packages::JsonFastPath::Read && (!read || quick.events != library.events)) std::abort();
  return 0;
}
