// The picture on the clipboard as its bytes are, never decoded: what a
// paste falls back to when the web engine could not read the picture.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace travik::features::card_editor {

struct ClipboardPicture {
  QByteArray bytes;
  QString extension;  // png, jpg, gif or webp
};

// The first of PNG, JPEG, GIF and WebP the clipboard offers; none when it
// offers no picture in those formats. Main thread (the clipboard's).
std::optional<ClipboardPicture> clipboard_picture();

// Where the editor reads the clipboard's picture: clipboard_picture, or a
// test's stand-in.
using ClipboardPictureSource = std::function<std::optional<ClipboardPicture>()>;

}  // namespace travik::features::card_editor
