/*
 * Filters one table of picture kinds by what Qt's image reader reports at run time. The names, the
 * extensions and the two texts built from them all come from that filter, so the dialog and the
 * refusal agree. Nothing is cached: each call asks the reader again.
 */
#include "app/ui/backgrounds/background_image_formats.h"

#include <QImageReader>
#include <array>

namespace travik::ui {
namespace {

struct Kind {
  const char* name;
  const char* reader_format;  // as QImageReader::supportedImageFormats() names it
  // Unused slots are nullptr and must be skipped when read.
  std::array<const char*, 2> extensions;
};

// The order here is the order in which names and extensions are shown.
constexpr std::array<Kind, 7> kKinds{{
    {"JPEG", "jpeg", {"jpg", "jpeg"}},
    {"PNG", "png", {"png", nullptr}},
    {"HEIC", "heif", {"heic", "heif"}},
    {"WebP", "webp", {"webp", nullptr}},
    {"TIFF", "tiff", {"tif", "tiff"}},
    {"GIF", "gif", {"gif", nullptr}},
    {"BMP", "bmp", {"bmp", nullptr}},
}};

// HEIC counts as decodable when a plugin reports either "heif" or "heic".
bool decodes(const Kind& kind) {
  const QList<QByteArray> formats = QImageReader::supportedImageFormats();
  return formats.contains(kind.reader_format) || (QByteArray(kind.reader_format) == "heif" && formats.contains("heic"));
}

}  // namespace

QStringList decodable_background_kinds() {
  QStringList names;
  for (const Kind& kind : kKinds) {
    if (decodes(kind)) names << QString::fromLatin1(kind.name);
  }
  return names;
}

QStringList decodable_background_extensions() {
  QStringList extensions;
  for (const Kind& kind : kKinds) {
    if (!decodes(kind)) continue;
    for (const char* extension : kind.extensions) {
      if (extension) extensions << QString::fromLatin1(extension);
    }
  }
  return extensions;
}

// Two extensions give "Images (*.jpg *.jpeg)"; if nothing decodes, the brackets are empty.
QString background_image_name_filter() {
  QStringList patterns;
  for (const QString& extension : decodable_background_extensions()) patterns << "*." + extension;
  return "Images (" + patterns.join(' ') + ")";
}

QString undecodable_background_message() {
  return "Could not decode this image. Supported formats: " + decodable_background_kinds().join(", ") + ".";
}

}  // namespace travik::ui
