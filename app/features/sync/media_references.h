// The media files card HTML names: "/media/<name>" sources and the image of
// an image-occlusion card. Only names that are plain file names inside the
// media folder are ever read, sent or written.
#pragma once

#include <QString>
#include <set>

namespace travik::features::sync {

// Every name referenced by `html`, as written (not yet checked).
std::set<QString> referenced_media_names(const QString& html);

// A plain file name: not empty, no "/", "\\" or NUL, no leading ".".
bool is_safe_media_name(const QString& name);

}  // namespace travik::features::sync
