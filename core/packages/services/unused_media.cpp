/*
 * Splits the listed media by whether a note names the stored file, then has the unnamed ones
 * removed.
 */
#include "core/packages/services/unused_media.h"

namespace travik::packages {

void remove_unused_media(const ParsedApkg& parsed, const std::set<std::string>& referenced, ImportResult& result) {
  if (!parsed.created_media) return;
  std::set<std::string> kept;
  std::uint32_t unused = 0;
  for (const auto& [listed, stored] : parsed.media) {
    if (!referenced.contains(stored)) {
      ++unused;
      continue;
    }
    kept.insert(stored);
  }
  if (unused == 0) return;
  parsed.created_media->remove_unwanted([&](const std::string& file_name) { return kept.contains(file_name); });
  // Capped because the unsigned count would wrap: 5 unused with 3 extracted leaves 0.
  result.media_extracted -= std::min(unused, result.media_extracted);
}

}  // namespace travik::packages
