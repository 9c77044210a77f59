/*
 * Looks up ZIP entries by exact name and reads them under a byte cap, folding each failure into an
 * empty optional, so callers cannot tell a missing part from an oversized one.
 */
#include "core/ai/documents/package_parts.h"

#include "core/ai/text_util.h"
#include "core/packages/bounded_read.h"

namespace travik::ai {

std::optional<std::string> read_part_bytes(const packages::ZipArchive& archive, std::string_view name,
                                           std::uint64_t limit) {
  auto index = archive.find(name);
  if (!index) return std::nullopt;
  auto bytes = packages::read_bounded(archive, *index, limit, name);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

std::optional<std::string> read_part_text(const packages::ZipArchive& archive, std::string_view name) {
  auto bytes = read_part_bytes(archive, name, kMaxXmlPartBytes);
  if (!bytes || !is_valid_utf8(*bytes)) return std::nullopt;
  return bytes;
}

// The split is at the last slash, so nested folders stay whole: "ppt/slides/slide1.xml" gives
// "ppt/slides/_rels/slide1.xml.rels".
std::string relationships_path(std::string_view part_path) {
  std::size_t slash = part_path.find_last_of('/');
  std::string_view folder = slash == std::string_view::npos ? std::string_view() : part_path.substr(0, slash);
  std::string_view file = slash == std::string_view::npos ? part_path : part_path.substr(slash + 1);
  return std::string(folder) + "/_rels/" + std::string(file) + ".rels";
}

}  // namespace travik::ai
