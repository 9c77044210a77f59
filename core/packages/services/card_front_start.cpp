#include "core/packages/services/card_front_start.h"

namespace travik::packages {

namespace {

// How much of a card's front a warning carries to name the card by.
constexpr std::size_t kWarningFrontBytes = 512;

}  // namespace

std::string card_front_start(std::string_view front) {
  if (front.size() <= kWarningFrontBytes) return std::string(front);
  std::size_t end = kWarningFrontBytes;
  while (end > 0 && (static_cast<unsigned char>(front[end]) & 0xC0) == 0x80) --end;
  return std::string(front.substr(0, end));
}

}  // namespace travik::packages
