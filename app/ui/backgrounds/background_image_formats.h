// The picture kinds a background may be: JPEG, PNG, HEIC, WebP, TIFF, GIF and
// BMP, each offered only where an installed image plugin decodes it (WebP
// and TIFF come with Debian's Qt image-format plugins; no Qt 6 plugin there
// reads HEIC). The picker's file filter and its refusal name the same ones.
#pragma once

#include <QString>
#include <QStringList>

namespace travik::ui {

// The display names of the kinds that decode here, in that order ("JPEG",
// "PNG", ...).
QStringList decodable_background_kinds();
// Their file extensions, lower case ("jpg", "jpeg", "png", ...).
QStringList decodable_background_extensions();
// The file dialog's filter: "Images (*.jpg *.jpeg *.png ...)".
QString background_image_name_filter();
// "Could not decode this image. Supported formats: JPEG, PNG, ... ."
QString undecodable_background_message();

}  // namespace travik::ui
