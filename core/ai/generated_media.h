// Pictures a model drew for a card, saved into the media folder and named
// in the card the way the review view finds media ("/media/<file>").
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/types/error.h"

namespace travik::ai {

// The file extension of an image media type: "jpg" (image/jpeg, image/jpg),
// "png", "webp" or "gif"; nothing for any other type (compared without
// parameters and letter case).
std::optional<std::string> image_extension(std::string_view mime);

// Creates the folder and any missing parents with mode 0755 (never
// writable by others, whatever the umask allows); an existing folder is
// left as it is.
Status ensure_media_dir(const std::filesystem::path& media_dir);

// Writes `bytes` to a new file "<32 random hex digits>.<ext>" directly in
// `media_dir` (mode 0644) and returns its name. Fails for a media type
// without an extension above, or when the folder or file cannot be made;
// a failed write leaves no file.
Result<std::string> save_generated_image(const std::filesystem::path& media_dir, std::string_view bytes,
                                         std::string_view mime);

// The reference a card holds for a file of the media folder.
std::string media_src(std::string_view file_name);

}  // namespace travik::ai

namespace travik::ai {

// The file names of the "[Visual: NAME]" markers in a source text, each once.
std::vector<std::string> visual_names(std::string_view source_text);

// A drafted card names a picture of its source document by its bare file
// name (`src="NAME"`); the review view serves only "/media/" references, so
// such a source of one of `names` becomes "/media/NAME". Other text stays.
std::string point_visuals_at_media(std::string_view html, std::span<const std::string> names);

}  // namespace travik::ai
