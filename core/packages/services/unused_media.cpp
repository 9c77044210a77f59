#include "core/packages/services/unused_media.h"

#include "core/packages/media_names.h"

namespace travik::packages {

void remove_unused_media(const ParsedApkg& parsed, const std::set<std::string>& referenced, ImportResult& result) {
  if (!parsed.created_media) return;
  std::set<std::string> kept;
  std::uint32_t unused = 0;
  for (const auto& [listed, stored] : parsed.media) {
    auto fallback = safe_media_name(listed);
    bool used = referenced.contains(stored) || (fallback && referenced.contains(*fallback));
    if (!used) {
      ++unused;
      continue;
    }
    kept.insert(stored);
    if (fallback) kept.insert(*fallback);
  }
  if (unused == 0) return;
  parsed.created_media->remove_unwanted([&](const std::string& file_name) { return kept.contains(file_name); });
  result.media_extracted -= std::min(unused, result.media_extracted);
}

}  // namespace travik::packages
