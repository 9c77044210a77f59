#include "core/ai/cache.h"

#include <cstdio>

#include "core/ai/text_util.h"
#include "core/packages/json_text.h"

namespace travik::ai {

// The cache key escapes strings as the exchange formats do.
using packages::append_json_string;

std::string temperature_text(float temperature) {
  // glibc prints the exact binary value, correctly rounded, ties to even.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(temperature));
  return buffer;
}

std::string cache_key_text(const std::string& model, std::span<const RoleContent> messages, bool json_mode,
                           float temperature, std::uint64_t max_tokens) {
  // Members in ascending byte order of their names.
  std::string out = "{\"json_mode\":";
  out += json_mode ? "true" : "false";
  out += ",\"max_tokens\":";
  out += std::to_string(max_tokens);
  out += ",\"messages\":[";
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (i > 0) out.push_back(',');
    out.push_back('[');
    append_json_string(out, messages[i].first);
    out.push_back(',');
    append_json_string(out, trim_unicode_ws(messages[i].second));
    out.push_back(']');
  }
  out += "],\"model\":";
  append_json_string(out, model);
  out += ",\"temperature\":";
  append_json_string(out, temperature_text(temperature));
  out += ",\"v\":\"ckey-v1\"}";
  return out;
}

std::string cache_hash(const std::string& model, std::span<const RoleContent> messages, bool json_mode,
                       float temperature, std::uint64_t max_tokens) {
  return sha256_hex(cache_key_text(model, messages, json_mode, temperature, max_tokens));
}

}  // namespace travik::ai
