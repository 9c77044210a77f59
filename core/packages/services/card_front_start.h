// How an import's warnings name a card: by the start of its front as
// stored, which the report turns into a short quote.
#pragma once

#include <string>
#include <string_view>

namespace travik::packages {

// The first 512 bytes of `front` (cut at a character's start).
std::string card_front_start(std::string_view front);

}  // namespace travik::packages
