/*
 * Walks a fixed preference list of formats, PNG first, and returns the first usable one's raw
 * bytes with the matching file extension.
 */
#include "clipboard_picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace travik::features::card_editor {

std::optional<ClipboardPicture> clipboard_picture() {
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  if (!offered) return std::nullopt;
  static const std::pair<const char*, const char*> kFormats[] = {
      {"image/png", "png"}, {"image/jpeg", "jpg"}, {"image/gif", "gif"}, {"image/webp", "webp"}};
  for (const auto& [type, extension] : kFormats) {
    if (!offered->hasFormat(type)) continue;
    // The data of a format as offered: a picture's own file bytes.
    QByteArray bytes = offered->data(type);
    // A format can be listed yet yield no bytes; the loop then tries the next one.
    if (!bytes.isEmpty()) return ClipboardPicture{std::move(bytes), extension};
  }
  return std::nullopt;
}

}  // namespace travik::features::card_editor
