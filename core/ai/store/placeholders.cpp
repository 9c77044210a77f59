/*
 * Builds the parameter lists placed inside IN (...); a count of 0 gives an empty string.
 */
#include "core/ai/store/placeholders.h"

namespace travik::ai {

std::string anonymous_placeholders(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += i == 0 ? "?" : ", ?";
  return out;
}

std::string numbered_placeholders(std::size_t start, std::size_t count, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    // The separator goes before each item except the first, so none trails.
    if (i > 0) out += separator;
    out += '?' + std::to_string(start + i);
  }
  return out;
}

}  // namespace travik::ai
