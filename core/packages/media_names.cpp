/*
 * Reduces an archive path to the one part that may serve as a file name, and finds the extension
 * of a name.
 */
#include "core/packages/media_names.h"

#include "core/store/types/media_file_name.h"

namespace travik::packages {

std::optional<std::string> safe_media_name(std::string_view name) {
  std::string_view last;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    // Skipping empty and "." parts makes "a/b/./" yield "b"; ".." is not skipped, so it becomes
    // the candidate itself.
    if (!part.empty() && part != ".") last = part;
    start = end + 1;
  }
  if (!is_safe_media_file_name(last)) return std::nullopt;
  return std::string(last);
}

std::optional<std::string> media_extension(std::string_view name) {
  auto file = safe_media_name(name);
  std::string_view base = file ? std::string_view(*file) : name;
  std::size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return std::string(base.substr(dot + 1));
}

}  // namespace travik::packages
