// Which characters the card search and the deck audit treat as white space.
#pragma once

#include <unicode/umachine.h>

namespace travik::store {

// Unicode's White_Space property; false for a negative code point (bytes
// that were not valid UTF-8).
bool is_white_space(UChar32 c);

}  // namespace travik::store
