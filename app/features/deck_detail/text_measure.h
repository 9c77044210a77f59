// Lengths as a reader counts them: user-perceived characters (grapheme
// clusters), so "é" written as e + combining accent, an emoji with a skin
// tone or a flag each count once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace travik::features::deck_detail {

// The number of grapheme clusters in UTF-8 `text`. Invalid bytes count one
// each.
std::size_t grapheme_count(std::string_view text);

// The first `count` grapheme clusters of `text` (all of it when shorter).
std::string first_graphemes(std::string_view text, std::size_t count);

}  // namespace travik::features::deck_detail
