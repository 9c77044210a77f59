/*
 * Gathers the media file names that card text references, as an ordered list over many cards or
 * into a caller's set.
 */
#include "core/packages/services/shared_media.h"

#include "core/store/types/media_references.h"

namespace travik::packages {

std::vector<std::string> collect_media_names(const std::vector<Card>& cards) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  auto note = [&](const MediaReference& reference) {
    // The set tells whether a name is new, the vector keeps its place: b, a, b gives b, a.
    if (seen.insert(reference.name).second) names.push_back(reference.name);
  };
  for (const Card& card : cards) {
    for_each_media_reference(card.front_content, {}, note);
    for_each_media_reference(card.back_content, {}, note);
  }
  return names;
}

void collect_media_paths(std::string_view text, std::set<std::string>& names) {
  for_each_media_reference(text, {}, [&](const MediaReference& reference) { names.insert(reference.name); });
}

}  // namespace travik::packages
