// The media files a deck's cards show, for what carries a deck elsewhere
// (read by travik::for_each_media_reference, every form).
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/types/card.h"

namespace travik::packages {

// The file names the cards' fronts then backs reference, first seen first,
// each once.
std::vector<std::string> collect_media_names(const std::vector<Card>& cards);

// Adds the file name of every media reference of `text` to `names`.
void collect_media_paths(std::string_view text, std::set<std::string>& names);

}  // namespace travik::packages
