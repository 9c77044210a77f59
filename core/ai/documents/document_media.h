// Pictures found in uploaded Word documents and slide decks, copied into the
// media folder under fresh random names so cards drafted from the document
// can show them. Limits hold per document; a picture that may not or cannot
// be saved is skipped with one line on standard error, never an error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace travik::ai {

inline constexpr std::uint64_t kMaxSavedImagesPerDocument = 200;
inline constexpr std::uint64_t kMaxImageBytes = 15'728'640;           // 15 MiB
inline constexpr std::uint64_t kMaxDocumentImageBytes = 157'286'400;  // 150 MiB

// The counters of one document, made at zero when reading starts; they move
// only when a picture is saved.
struct ImageBudget {
  std::uint64_t total_bytes = 0;
  std::uint64_t saved_count = 0;
};

// The text marking a saved picture's place in the document text.
std::string visual_marker(std::string_view file_name);

// Saves `bytes` as "<uuid>.<ext>" directly in `media_dir` (created when
// missing), `ext` being the lower-cased extension of `source_name` (the
// picture's path in the package), which must be png, jpg, jpeg, gif, bmp,
// tif, tiff or webp. Returns the file name, or nothing when the picture was
// skipped: the document's 200th picture was saved already, the extension is
// not accepted, the picture is over 15 MiB or would take the document's
// pictures over 150 MiB, or writing failed (a partial file may stay).
std::optional<std::string> save_extracted_image(const std::filesystem::path& media_dir, std::string_view bytes,
                                                std::string_view source_name, ImageBudget& budget);

}  // namespace travik::ai
