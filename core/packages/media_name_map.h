// The media name map of an import: a media file's name as the package lists
// it -> the file's name in the media directory.
#pragma once

#include <map>
#include <string>

namespace travik::packages {

using MediaNameMap = std::map<std::string, std::string>;

}  // namespace travik::packages
