// The media files a backup holds for card text: every file the text names,
// as an export carries it (travik::for_each_media_reference), and an
// image-occlusion card's picture also under its path as written. Only names
// that are plain file names inside the media folder are ever read, sent or
// written.
#pragma once

#include <QString>
#include <set>

namespace travik::features::sync {

// Every file name referenced by `text`, percent-decoded as the renderer
// decodes it ("/media/a%20b.png" names "a b.png"), each a plain file name
// of the folder. An occlusion image whose path holds "%" gives the name as
// written too, because the occlusion editor opens it undecoded.
std::set<QString> referenced_media_names(const QString& text);

// A plain file name: not empty, no "/", "\\" or NUL, no leading ".".
bool is_safe_media_name(const QString& name);

}  // namespace travik::features::sync
