#include "app/ui/backgrounds/background_image_import.h"

#include "app/ui/backgrounds/background_image_formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUuid>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace travik::ui {
namespace {

bool is_allowed_extension(const QString& extension) { return decodable_background_extensions().contains(extension); }

std::expected<QString, ImportImageError> fail_with(QString message) {
  return std::unexpected(ImportImageError{std::move(message)});
}

// Larger pictures are refused before any decoding (a small file can claim
// a huge size). 200 megapixels is beyond any camera or screenshot.
constexpr qint64 kMaxPixels = 200'000'000;
// The proof decode: the image at most this large on its longer side.
constexpr int kProbeSide = 256;

// Proves the file is an image that can be drawn without decoding it at full
// size: the header gives format and size, then a decode scaled down to a
// small probe proves the data. Formats whose decoder cannot scale while
// decoding are decoded in full, with an allocation limit that fits them.
std::optional<QString> decoded_format(const QString& path) {
  QImageReader reader(path);
  if (!reader.canRead()) return std::nullopt;
  const QString format = QString::fromLatin1(reader.format()).toLower();
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return std::nullopt;
  const qint64 pixels = static_cast<qint64>(size.width()) * size.height();
  if (pixels > kMaxPixels) return std::nullopt;
  if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
    reader.setScaledSize(size.scaled(kProbeSide, kProbeSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  } else {
    const qint64 megabytes = pixels * 8 / (1024 * 1024) + 1;  // up to 64-bit pixels
    reader.setAllocationLimit(static_cast<int>(std::max<qint64>(megabytes, reader.allocationLimit())));
  }
  const QImage image = reader.read();
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return std::nullopt;
  return format;
}

bool same_file(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void remove_older_copies(const QDir& folder, const QString& keep, const QString& source) {
  const QStringList entries = folder.entryList(QStringList{QStringLiteral("background.*")},
                                               QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : entries) {
    const QString path = folder.filePath(name);
    if (path == keep || same_file(path, source)) continue;
    QFile::remove(path);  // a copy that cannot be removed is harmless
  }
}

}  // namespace

QString stored_background_extension(const QString& source_path, const QString& decoded) {
  const QString suffix = QFileInfo(source_path).suffix().toLower();
  if (suffix.isEmpty()) return QStringLiteral("jpg");
  if (is_allowed_extension(suffix)) return suffix;
  if (is_allowed_extension(decoded)) return decoded;
  return QStringLiteral("jpg");
}

std::expected<QString, ImportImageError> import_background_image(const QString& source_path, const QString& data_root) {
  const auto format = decoded_format(source_path);
  if (!format) {
    return fail_with(undecodable_background_message());
  }
  if (data_root.isEmpty()) {
    return fail_with(QStringLiteral("Could not locate Application Support directory."));
  }
  const QString folder_path = QDir(data_root).filePath(QStringLiteral("Travik"));
  if (!QDir().mkpath(folder_path)) {
    return fail_with(QStringLiteral("Could not create app directory: ") +
                     QStringLiteral("cannot create %1").arg(folder_path));
  }
  const QDir folder(folder_path);
  const QString target =
      folder.filePath(QStringLiteral("background.") + stored_background_extension(source_path, *format));
  const QString temporary =
      folder.filePath(QStringLiteral(".import-%1.tmp").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));

  QFile source(source_path);
  if (!source.copy(temporary)) {
    const QString reason = source.errorString();
    QFile::remove(temporary);
    return fail_with(QStringLiteral("Could not copy image: ") + reason);
  }
  // rename(2) replaces an existing target atomically, which QFile::rename does not.
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(temporary);
    return fail_with(QStringLiteral("Could not copy image: ") + reason);
  }
  remove_older_copies(folder, target, source_path);
  return target;
}

}  // namespace travik::ui
