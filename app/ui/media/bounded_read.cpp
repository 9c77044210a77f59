#include "app/ui/media/bounded_read.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace travik::ui {

std::optional<QByteArray> read_file_bounded(const QString& path, qint64 max_bytes) {
  const QFileInfo info(path);
  // Follows a link to what it names: only a regular file is read.
  if (!info.exists() || !info.isFile()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.read(max_bytes + 1);
  if (bytes.size() > max_bytes) return std::nullopt;
  return bytes;
}

std::optional<QByteArray> decode_data_url(const QString& url, qint64 max_bytes) {
  if (!url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return std::nullopt;
  const qsizetype comma = url.indexOf(u',');
  if (comma < 0) return std::nullopt;
  const QString header = url.mid(5, comma - 5);
  const QByteArray payload = url.mid(comma + 1).toLatin1();
  // Base64 grows by a third, percent-encoding by up to three times: a
  // payload this long cannot decode within the bound.
  if (payload.size() > max_bytes * 3 + 4) return std::nullopt;
  QByteArray bytes;
  if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromPercentEncoding(payload),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    bytes = std::move(*decoded);
  } else {
    bytes = QByteArray::fromPercentEncoding(payload);
  }
  if (bytes.size() > max_bytes) return std::nullopt;
  return bytes;
}

}  // namespace travik::ui
