/*
 * Decodes the staged image, draws it scaled onto a white canvas and returns that as base64 JPEG
 * text; a step that fails ends the call with no value.
 */
#include "auto_detect_picture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "card_editor/logic/auto_detect.h"

namespace travik::features::card_editor {

std::optional<QByteArray> auto_detect_picture_base64(const QByteArray& image_bytes) {
  QBuffer input;
  input.setData(image_bytes);
  QImageReader reader(&input);
  const QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  const auto size = ::travik::card_editor::auto_detect_size(image.width(), image.height());
  if (!size) return std::nullopt;

  // The canvas has no alpha channel, so transparent parts of the image blend into the white fill.
  QImage picture(size->width, size->height, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    // Scoped so that painting has ended before the writer reads the picture.
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, size->width, size->height), image);
  }
  QByteArray jpeg;
  QBuffer output(&jpeg);
  if (!output.open(QIODevice::WriteOnly)) return std::nullopt;
  QImageWriter writer(&output, "jpeg");
  writer.setQuality(82);
  if (!writer.write(picture)) return std::nullopt;
  return jpeg.toBase64();
}

}  // namespace travik::features::card_editor
