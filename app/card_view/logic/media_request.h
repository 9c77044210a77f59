#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <expected>

namespace travik::card_view {

// Answers of the private media scheme "travik-media:///<file>", which card
// pages use for pictures and sounds in the media directory. Only a flat file
// name is ever served: the last path segment of the URL, percent-decoded.

// The media file name a URL asks for, or the refused name as the error. A
// name is refused when it is empty, starts with "." (hidden files, "."
// and ".."), or contains "/", "\" or NUL after decoding.
std::expected<QString, QString> media_file_name(const QUrl& url);

// The content type served for a file name, from its lower-cased extension;
// "application/octet-stream" for anything else.
QByteArray media_content_type(const QString& file_name);

// The picture served in place of a missing file: a 240 × 160 SVG panel
// reading "Image unavailable" (614 bytes).
const QByteArray& media_placeholder_svg();

struct MediaAnswer {
  QByteArray content_type;
  QByteArray body;
  bool is_placeholder = false;
};

// The answer to one request: the file's bytes, or the placeholder when the
// name is acceptable but no regular file of that name lies directly in
// `media_dir` (missing, a directory, unreadable, a link leading outside).
// The error is the refused name.
std::expected<MediaAnswer, QString> answer_media_request(const QUrl& url, const QString& media_dir);

}  // namespace travik::card_view
