/*
 * Finds the image references in a card's content, reads referenced files from the media folder and
 * digests a set of images. References come from a JSON field and two patterns, and are merged by
 * position before repeats are dropped. A file is opened only after checks on the reference's text,
 * its extension and its resolved location, in that order.
 */
#include "core/ai/vision.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "core/ai/icu_regex.h"
#include "core/ai/text_util.h"
#include "core/store/types/bounded_json.h"
#include "core/store/types/ascii_case.h"

namespace travik::ai {
namespace {

const SharedPattern& img_pattern() {
  static const SharedPattern pattern(R"((?i)<img[^>]*\bsrc\s*=\s*["']([^"']+)["'])", false,
                                     "static img regex is valid");
  return pattern;
}

const SharedPattern& markdown_pattern() {
  static const SharedPattern pattern(R"(!\[[^\]]*\]\(\s*([^)\s]+))", false, "static md regex is valid");
  return pattern;
}

// Whether `path`, with every symbolic link followed, still lies below the
// media folder (a link inside the folder may point anywhere).
bool resolves_inside(const std::filesystem::path& media_dir, const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(media_dir, error);
  if (error) return false;
  // canonical() needs an existing path, so a missing file is refused here too.
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  if (error) return false;
  // Compares whole path components, not characters, so "/media2/a.png" does not pass as below
  // "/media". The second condition refuses the folder itself.
  auto [folder_end, target_at] = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
  return folder_end == folder.end() && target_at != target.end();
}

}  // namespace

std::vector<std::string> collect_image_srcs(std::string_view content) {
  std::vector<std::pair<std::size_t, std::string>> found;
  // An image-occlusion card's content is a JSON object naming its image.
  nlohmann::json document = parse_bounded_json_or_discarded(trim_unicode_ws(content));
  if (!document.is_discarded() && document.is_object()) {
    if (auto it = document.find("imageSrc"); it != document.end() && it->is_string()) {
      const std::string src(trim_unicode_ws(it->get_ref<const std::string&>()));
      // Position 0 puts this image ahead of whatever the patterns find.
      if (!src.empty()) found.emplace_back(0, src);
    }
  }
  for (const SharedPattern* pattern : {&img_pattern(), &markdown_pattern()}) {
    for (RegexMatch& match : pattern->find_all(content)) {
      found.emplace_back(match.group_offset, std::string(trim_unicode_ws(match.group)));
    }
  }
  // Each pattern reports its own matches, so the two lists have to be merged into reading order.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> srcs;
  std::set<std::string> seen;
  for (auto& [position, src] : found) {
    // Copies the text into `seen` before it is moved out below; the first occurrence wins.
    if (src.empty() || !seen.insert(src).second) continue;
    srcs.push_back(std::move(src));
  }
  return srcs;
}

std::optional<LocalImage> read_local(const std::filesystem::path& media_dir, std::string_view src) {
  // Refuses two dots anywhere, even within a name such as "a..b.png".
  if (src.find("..") != std::string_view::npos) return std::nullopt;
  if (std::filesystem::path(src).is_absolute()) return std::nullopt;
  auto mime = mime_from_ext(src);
  if (!mime) return std::nullopt;
  if (!resolves_inside(media_dir, media_dir / std::filesystem::path(src))) return std::nullopt;
  std::ifstream file(media_dir / std::filesystem::path(src), std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad() || bytes.empty()) return std::nullopt;
  return LocalImage{std::move(bytes), std::move(*mime)};
}

std::optional<std::string> mime_from_ext(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // A name that only begins with a dot, such as ".png", has no extension.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string extension = ascii_lower(name.substr(dot + 1));
  if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
  if (extension == "png") return "image/png";
  if (extension == "gif") return "image/gif";
  if (extension == "webp") return "image/webp";
  return std::nullopt;
}

std::string image_fingerprint(std::span<const std::string> images) {
  Sha256 hasher;
  for (const std::string& image : images) {
    hasher.update(image);
    // Marks where an image ends; without it "ab", "c" and "a", "bc" would hash alike. The explicit
    // length is needed because the literal alone would give an empty view.
    hasher.update(std::string_view("\0", 1));
  }
  // Cut to 8 raw bytes before encoding, which makes 16 digits.
  return to_hex(hasher.finish().substr(0, 8));
}

}  // namespace travik::ai
