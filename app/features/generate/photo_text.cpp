/*
 * Turns the bytes of a photo into plain text in two steps: decode_photo makes an image of bounded
 * size, through libheif for HEIC and Qt otherwise, and recognise_text runs Tesseract on it.
 * Failures are not reported in detail: decoding gives a null image, which recognition answers with
 * an empty string, so the steps can be chained without a check between them.
 */
#include "photo_text.h"

#include <libheif/heif.h>
#include <tesseract/baseapi.h>

#include <QBuffer>
#include <QImageReader>
#include <cmath>
#include <memory>

namespace travik::features::generate {
namespace {

// Shrinks a size to the pixel limit and keeps its proportions. The limit is on the area, so each
// side takes the square root of the ratio: four times too many pixels halve both sides. The
// product is taken in 64 bits because two int sides can overflow, and the max keeps a very narrow
// image from losing a side.
QSize fitted(QSize size) {
  const qint64 pixels = qint64(size.width()) * size.height();
  if (pixels <= kMaxPhotoPixels) return size;
  const double scale = std::sqrt(double(kMaxPhotoPixels) / double(pixels));
  return QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
}

QImage decode_with_qt(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Applies the orientation stored in the photo, so text shot with a turned camera reaches
  // recognition upright.
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return {};
  // Decoded at most kMaxPhotoPixels large, within Qt's allocation limit.
  if (fitted(size) != size) reader.setScaledSize(fitted(size));
  return reader.read();
}

// These deleters let unique_ptr release libheif's C objects on each early return below.
struct HeifContextFree {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleFree {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageFree {
  void operator()(heif_image* image) const { heif_image_release(image); }
};

QImage decode_heic(const QByteArray& bytes) {
  std::unique_ptr<heif_context, HeifContextFree> context(heif_context_alloc());
  if (!context) return {};
  // The context reads from the caller's buffer without copying it, so bytes must stay alive and
  // unchanged as long as the context does.
  if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr)
          .code != heif_error_Ok) {
    return {};
  }
  heif_image_handle* raw_handle = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &raw_handle).code != heif_error_Ok) return {};
  std::unique_ptr<heif_image_handle, HeifHandleFree> handle(raw_handle);
  const QSize size(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
  // The image is decoded at full size and shrunk only afterwards, so the size is bounded here
  // first: 16 times the pixel limit, or four times the limit's length on each side.
  if (size.isEmpty() || qint64(size.width()) * size.height() > 16 * kMaxPhotoPixels) return {};
  heif_image* raw_image = nullptr;
  if (heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code !=
      heif_error_Ok) {
    return {};
  }
  std::unique_ptr<heif_image, HeifImageFree> image(raw_image);
  int stride = 0;
  const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  if (!pixels) return {};
  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  // This QImage only borrows libheif's pixels, which are freed on return; copy() gives the result
  // its own. The stride is passed because rows may be padded beyond three bytes per pixel.
  QImage decoded = QImage(pixels, width, height, stride, QImage::Format_RGB888).copy();
  const QSize target = fitted(decoded.size());
  return target == decoded.size() ? decoded : decoded.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QImage decode_photo(const QByteArray& bytes, bool heic) { return heic ? decode_heic(bytes) : decode_with_qt(bytes); }

QString recognise_text(const QImage& image) {
  if (image.isNull()) return {};
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  tesseract::TessBaseAPI api;
  // With no data path given, Tesseract looks for the English model in its default place; a nonzero
  // result means it could not start.
  if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) return {};
  // One byte per pixel after the grayscale conversion. QImage pads rows to four bytes, so a width
  // of 10 takes 12 bytes per line, and passing the width instead would skew the picture.
  api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
  // Has to follow SetImage, as it applies to the image already set.
  api.SetSourceResolution(300);
  // GetUTF8Text hands over a new[] array that the caller must free; it is separate from the engine
  // and outlives End().
  std::unique_ptr<char[]> text(api.GetUTF8Text());
  api.End();
  if (!text) return {};
  // One line per recognised line; empty lines between blocks dropped.
  QStringList lines;
  for (const QString& line : QString::fromUtf8(text.get()).split('\n')) {
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  }
  return lines.join('\n');
}

}  // namespace travik::features::generate
