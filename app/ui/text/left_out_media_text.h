// How the import reports name a media file the import left out: the file,
// why in the learner's words, and the cards that name it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/packages/import_records.h"

namespace travik::ui {

struct LeftOutMediaText {
  std::string summary;  // "“heart.png” was left out: larger than the deck file said"
  std::string detail;   // "Named by “What pumps blood?”, “Aorta” and 2 more cards."
  bool operator==(const LeftOutMediaText&) const = default;
};

// Why, as the summary says it: "not in the deck file", "too large to
// import", "larger than the deck file said", "more than this deck file can
// hold", "damaged in the deck file", "its name can't be a file name",
// "it couldn't be saved in the media folder".
std::string_view left_out_reason_text(packages::MediaLeftOut reason);

// `card_fronts` are the stored fronts of the first few of the `card_count`
// cards that name the file (an empty one for a card whose front is no
// text); the detail quotes each as one short line, the rest as a count.
LeftOutMediaText left_out_media_text(std::string_view media_name, packages::MediaLeftOut reason,
                                     const std::vector<std::string>& card_fronts, std::size_t card_count);

}  // namespace travik::ui
