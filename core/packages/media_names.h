// Names of media files that come from packages and archives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace travik::packages {

// The file name of an archive entry's media name: split at "/", drop empty
// and "." parts, take the last part ("a/b/img.png" -> "img.png"); none when
// nothing remains or the result is not a safe media file name (".." or a
// hidden name such as ".htaccess"). Backslashes are ordinary characters.
std::optional<std::string> safe_media_name(std::string_view name);

// The extension of a name's last component as a path: "a.tar.gz" -> "gz",
// "x." -> "", none for "x" or ".bashrc".
std::optional<std::string> media_extension(std::string_view name);

}  // namespace travik::packages
