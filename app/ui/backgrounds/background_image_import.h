#pragma once

#include <QString>
#include <expected>

namespace travik::ui {

struct ImportImageError {
  QString message;
};

// Extension the stored copy gets: the chosen file's lower-cased extension
// when it is a known image extension, "jpg" when it has none, otherwise the
// format the decoder recognised (or "jpg" when that is not known either).
QString stored_background_extension(const QString& source_path, const QString& decoded_format);

// Copies a chosen image into <data_root>/Travik/background.<ext> and returns
// the copy's path. The copy is written under a temporary name and renamed
// into place before older "background.*" files are removed, so a failed copy
// leaves the earlier image intact; the chosen file itself is never removed,
// even when it is one of the older copies. Not safe to run twice at once on
// the same folder: callers serialise imports.
std::expected<QString, ImportImageError> import_background_image(const QString& source_path, const QString& data_root);

}  // namespace travik::ui
