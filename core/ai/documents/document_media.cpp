/*
 * Decides whether a picture from a document may be kept and writes it to the media folder.
 * save_extracted_image runs its checks from cheap to costly, touching the disk only after count,
 * extension and size limits have passed. The caller passes the same ImageBudget for every picture
 * of a document, since the totals live there. A refused picture costs one line on standard error
 * and leaves the budget unchanged.
 */
#include "core/ai/documents/document_media.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <limits>
#include <system_error>

#include "core/ai/documents/debug_quote.h"
#include "core/ai/generated_media.h"
#include "core/ai/text_util.h"
#include "core/packages/utf8_text.h"
#include "core/store/types/uuid.h"
#include "core/store/types/ascii_case.h"

namespace travik::ai {

namespace {

constexpr std::array<std::string_view, 8> kAcceptedExtensions = {"png", "jpg", "jpeg", "gif",
                                                                 "bmp", "tif", "tiff", "webp"};

std::string lower_extension(std::string_view source_name) {
  // The folder part is cut off first, so a dot in a folder name is not taken for an extension:
  // "a.b/picture" gives an empty one, while "media/Image1.PNG" gives "png".
  std::size_t slash = source_name.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? source_name : source_name.substr(slash + 1);
  std::size_t dot = file.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  return ascii_lower(packages::to_valid_utf8(file.substr(dot + 1)));
}

void skip(const std::string& reason) { std::cerr << "document image extraction: " << reason << '\n'; }

}  // namespace

// The blank lines on both sides make the marker a paragraph of its own when the text is split at
// blank lines.
std::string visual_marker(std::string_view file_name) { return "\n\n[Visual: " + std::string(file_name) + "]\n\n"; }

std::optional<std::string> save_extracted_image(const std::filesystem::path& media_dir, std::string_view bytes,
                                                std::string_view source_name, ImageBudget& budget) {
  if (budget.saved_count >= kMaxSavedImagesPerDocument) {
    skip("marker cap (" + std::to_string(kMaxSavedImagesPerDocument) + ") reached, skipping remaining images");
    return std::nullopt;
  }
  const std::string extension = lower_extension(source_name);
  // An empty extension is not in the list, so names without a dot are refused here as well.
  if (std::find(kAcceptedExtensions.begin(), kAcceptedExtensions.end(), extension) == kAcceptedExtensions.end()) {
    skip("skipping unsupported image extension " + debug_quote(extension) + " (from " + debug_quote(source_name) + ")");
    return std::nullopt;
  }
  if (bytes.size() > kMaxImageBytes) {
    skip("skipping image exceeding per-image cap (" + std::to_string(bytes.size()) + " bytes > " +
         std::to_string(kMaxImageBytes) + " max)");
    return std::nullopt;
  }
  // The sum saturates instead of wrapping, since a wrapped total would look small and pass the
  // check below.
  const std::uint64_t total = budget.total_bytes > std::numeric_limits<std::uint64_t>::max() - bytes.size()
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : budget.total_bytes + bytes.size();
  if (total > kMaxDocumentImageBytes) {
    skip("skipping image, total-bytes budget (" + std::to_string(kMaxDocumentImageBytes) + " bytes max) exhausted");
    return std::nullopt;
  }
  if (auto made = ensure_media_dir(media_dir); !made) {
    skip("failed to create media dir " + debug_quote(media_dir.string()) + ": " + made.error().message());
    return std::nullopt;
  }
  // The stored name uses only a fresh UUID and an extension from the accepted list, so nothing
  // else of the package's own name reaches the file system.
  std::string file_name = new_uuid_v4() + "." + extension;
  const std::filesystem::path path = media_dir / file_name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test flushes buffered bytes, so a write that fails only at that point is
  // noticed too.
  out.close();
  if (!out) {
    skip("failed to write " + debug_quote(path.string()) + ": " +
         std::error_code(errno, std::generic_category()).message());
    return std::nullopt;
  }
  // The budget is charged only once the file is written, so failed pictures do not use up the
  // allowance.
  budget.total_bytes = total;
  budget.saved_count += 1;
  return file_name;
}

}  // namespace travik::ai
