// The media files card text names, in every form the card renderer loads
// from the media folder: "src=" sources (pictures and sounds), CSS url()
// sources, Markdown images (what imports and approved drafts write),
// "[sound:…]" and the image of an image-occlusion card. Only names that are plain file names
// inside the media folder are ever read, sent or written.
#pragma once

#include <QString>
#include <set>

namespace travik::features::sync {

// Every file name referenced by `text`, percent-decoded as the renderer
// decodes it ("/media/a%20b.png" names "a b.png"); not yet checked. An
// occlusion image whose path holds "%" gives the name as written too,
// because the occlusion editor opens it undecoded.
std::set<QString> referenced_media_names(const QString& text);

// A plain file name: not empty, no "/", "\\" or NUL, no leading ".".
bool is_safe_media_name(const QString& name);

}  // namespace travik::features::sync
