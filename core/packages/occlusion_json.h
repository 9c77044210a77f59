// The occlusion data of this program's own image-occlusion notes, with its
// image pointed at the media directory.
#pragma once

#include <string>
#include <string_view>

#include "core/packages/media_name_map.h"
#include "core/store/types/error.h"

namespace travik::packages {

// The note type of this program's own image-occlusion notes, by which the
// import knows them and the export writes them.
inline constexpr std::string_view kOwnOcclusionTypeName = "Travik Occlusion";

// Parses the note field as JSON and makes it safe to show: "imageSrc" is
// kept only inside the media directory (a listed media file becomes
// "/media/" + its stored name, a "/media/" address without ".." stays, any
// other text becomes "/media/" + its file name, and one with no usable file
// name or not a string is dropped), and every other string goes through
// sanitize_imported_card_html. Written back compact with object members in byte
// order of their names. Bad JSON, or JSON nesting
// deeper than kJsonDepthLimit, is InvalidInput "malformed occlusion JSON: {}".
Result<std::string> rewrite_occlusion_json(const MediaNameMap& media, std::string_view text);

}  // namespace travik::packages
