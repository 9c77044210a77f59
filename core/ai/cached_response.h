// A stored language-model answer of the response cache.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace travik::ai {

struct CachedResponse {
  std::string response;
  std::string model;
  std::optional<std::string> finish_reason;
  std::int64_t input_tokens = 0;
  std::int64_t output_tokens = 0;

  bool operator==(const CachedResponse&) const = default;
};

}  // namespace travik::ai
