// The occlusion data of the program's own image-occlusion notes, pointed at
// the media files the import stored.
#pragma once

#include <string>
#include <string_view>

#include "core/packages/media_name_map.h"
#include "core/store/types/error.h"

namespace travik::packages {

// Parses `text` as JSON; an "imageSrc" text member naming a listed media
// file becomes "/media/" + its stored name. Written back compactly with
// members in byte order. Text that is not JSON fails with InvalidInput
// "malformed occlusion JSON: {}".
Result<std::string> rewrite_occlusion_json(const MediaNameMap& media, std::string_view text);

}  // namespace travik::packages
