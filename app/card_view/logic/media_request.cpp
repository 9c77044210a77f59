/*
 * Turns a media URL into bytes and a content type. answer_media_request first takes a bare file
 * name from the URL, then resolves it inside the media directory, and only then opens the file. A
 * bad name ends as an error carrying that name, whereas a good name without a usable file still
 * gets an answer, the placeholder picture.
 */
#include "app/card_view/logic/media_request.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <utility>

namespace travik::card_view {

namespace {

// Keys must be lower case, since the lookup lowers the extension first. The array size must equal
// the number of rows: a larger one would leave null pointers at the end for the loop to read.
constexpr std::array<std::pair<const char*, const char*>, 17> kContentTypes{{
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"svg", "image/svg+xml"},
    {"heic", "image/heic"},
    {"heif", "image/heif"},
    {"mp3", "audio/mpeg"},
    {"ogg", "audio/ogg"},
    {"wav", "audio/wav"},
    {"m4a", "audio/mp4"},
    {"aac", "audio/aac"},
    {"bmp", "image/bmp"},
    {"tiff", "image/tiff"},
    {"tif", "image/tiff"},
    {"avif", "image/avif"},
}};

bool is_acceptable_name(const QString& name) {
  return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/')) &&
         !name.contains(QLatin1Char('\\')) && !name.contains(QChar(u'\0'));
}

// The path of `name` when it is a regular file whose real location is
// directly inside `media_dir`.
std::optional<QString> media_file_path(const QString& media_dir, const QString& name) {
  const QDir dir(media_dir);
  const QFileInfo info(dir.filePath(name));
  if (!info.isFile()) return std::nullopt;
  const QString real_dir = QFileInfo(media_dir).canonicalFilePath();
  // Canonical paths resolve symbolic links on both sides, so a media directory that is itself a
  // link still matches. A link to a file directly in the directory passes; one pointing into a
  // subdirectory is refused.
  if (real_dir.isEmpty() || QFileInfo(info.canonicalFilePath()).path() != real_dir) {
    return std::nullopt;
  }
  return info.filePath();
}

}  // namespace

std::expected<QString, QString> media_file_name(const QUrl& url) {
  // Split before decoding, so that an encoded slash stays inside the name
  // and gets it refused rather than picking another segment.
  const QString encoded_path = url.path(QUrl::FullyEncoded);
  // For "/a%2Fb.png" the last segment is "a%2Fb.png", which decodes to "a/b.png" and is refused.
  // Decoding first would have yielded "b.png".
  const QString last_segment = encoded_path.section(QLatin1Char('/'), -1);
  const QString name = QUrl::fromPercentEncoding(last_segment.toUtf8());
  if (!is_acceptable_name(name)) return std::unexpected(name);
  return name;
}

QByteArray media_content_type(const QString& file_name) {
  // Only the text after the last dot counts: "a.b.JPG" gives "jpg". A name without a dot, or
  // ending in one, falls through to the generic type.
  const int dot = file_name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) {
    const QString extension = file_name.mid(dot + 1).toLower();
    for (const auto& [known, type] : kContentTypes) {
      if (extension == QLatin1String(known)) return QByteArray(type);
    }
  }
  return QByteArrayLiteral("application/octet-stream");
}

const QByteArray& media_placeholder_svg() {
  static const QByteArray svg = QByteArrayLiteral(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240\" height=\"160\" "
      "viewBox=\"0 0 240 160\">\n"
      "  <rect width=\"240\" height=\"160\" rx=\"12\" fill=\"#1b1b2e\" stroke=\"#9b8cff\" "
      "stroke-opacity=\"0.25\"/>\n"
      "  <rect x=\"62\" y=\"48\" width=\"116\" height=\"56\" rx=\"6\" fill=\"none\" "
      "stroke=\"#9b8cff\" stroke-opacity=\"0.45\" stroke-width=\"2\"/>\n"
      "  <circle cx=\"86\" cy=\"68\" r=\"7\" fill=\"#9b8cff\" fill-opacity=\"0.45\"/>\n"
      "  <path d=\"M70 100l24-22 16 12 20-18 24 28z\" fill=\"#9b8cff\" "
      "fill-opacity=\"0.35\"/>\n"
      "  <text x=\"120\" y=\"134\" text-anchor=\"middle\" "
      "font-family=\"ui-sans-serif,system-ui,sans-serif\" font-size=\"13\" "
      "fill=\"#9aa0b4\">Image unavailable</text>\n"
      "</svg>");
  return svg;
}

std::expected<MediaAnswer, QString> answer_media_request(const QUrl& url, const QString& media_dir) {
  auto name = media_file_name(url);
  if (!name) return std::unexpected(name.error());
  const QByteArray svg_type = QByteArrayLiteral("image/svg+xml");
  const auto path = media_file_path(media_dir, *name);
  // The type describes the SVG, not the requested name, so a missing "x.mp3" is also answered as a
  // picture.
  if (!path) return MediaAnswer{svg_type, media_placeholder_svg(), true};
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) return MediaAnswer{svg_type, media_placeholder_svg(), true};
  return MediaAnswer{media_content_type(*name), file.readAll(), false};
}

}  // namespace travik::card_view
