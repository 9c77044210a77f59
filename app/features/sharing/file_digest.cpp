/*
 * Feeds a file in order through one running SHA-256 and returns the hexadecimal digest.
 */
#include "file_digest.h"

#include <QCryptographicHash>
#include <QFile>

namespace travik::features::sharing {

std::expected<std::string, QString> file_sha256_hex(const QString& path) {
  constexpr qint64 kChunkBytes = 1048576;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::unexpected(file.errorString());
  QCryptographicHash hash(QCryptographicHash::Sha256);
  QByteArray chunk;
  while (!(chunk = file.read(kChunkBytes)).isEmpty()) hash.addData(chunk);
  // read() returns nothing both at the end and on an error; without this check a partly read file
  // would yield a digest.
  if (file.error() != QFileDevice::NoError) return std::unexpected(file.errorString());
  return hash.result().toHex().toStdString();
}

}  // namespace travik::features::sharing
