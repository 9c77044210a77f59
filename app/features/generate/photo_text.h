// The text in a photo of notes: the image decoded (PNG and JPEG through Qt,
// HEIC through libheif), scaled down when it is very large, and read by
// Tesseract (English, its neural engine). Slow: run it on a worker. Never
// fails: an image that cannot be decoded or read gives "".
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace travik::features::generate {

// Photos are read at most this many pixels large; larger ones are scaled.
inline constexpr qint64 kMaxPhotoPixels = 16'000'000;

// The decoded photo, or a null image.
QImage decode_photo(const QByteArray& bytes, bool heic);
// The recognised lines joined with "\n".
QString recognise_text(const QImage& image);
inline QString photo_text(const QByteArray& bytes, bool heic) { return recognise_text(decode_photo(bytes, heic)); }

}  // namespace travik::features::generate
