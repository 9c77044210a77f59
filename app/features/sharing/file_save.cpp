#include "file_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace travik::features::sharing {

std::expected<QString, QString> chosen_save_path(const QUrl& chosen, const QString& suffix) {
  if (chosen.isEmpty()) return std::unexpected(QStringLiteral("Choose where to save the file."));
  QString path;
  if (chosen.isLocalFile()) {
    path = chosen.toLocalFile();
  } else if (chosen.scheme().isEmpty()) {
    path = chosen.path(QUrl::FullyDecoded);  // a plain path typed or passed as text
  } else {
    return std::unexpected(QStringLiteral("Choose a folder on this computer to save the file in."));
  }
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
    return std::unexpected(QStringLiteral("Choose a folder to save the file in."));
  }
  if (QFileInfo(path).fileName().isEmpty()) return std::unexpected(QStringLiteral("Give the file a name."));
  if (!path.endsWith(suffix, Qt::CaseInsensitive)) path += suffix;
  return QDir::cleanPath(path);
}

QUrl suggested_save_file(const QString& folder, const QString& name, const QString& suffix) {
  QString safe;
  for (const QChar c : name)
    safe += (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control) ? u'-' : c;
  safe = safe.trimmed();
  while (safe.startsWith(u'.')) safe.remove(0, 1);
  safe = safe.trimmed();
  if (safe.isEmpty()) safe = QStringLiteral("Deck");
  return QUrl::fromLocalFile(QDir(folder).filePath(safe + suffix));
}

std::expected<void, QString> save_png(const QImage& image, const QString& target) {
  auto failed = [&](const QString& reason) { return std::unexpected(target + QStringLiteral(": ") + reason); };
  if (image.isNull()) return failed(QStringLiteral("the summary could not be drawn"));
  if (QFileInfo(target).isDir()) return failed(QStringLiteral("a folder has that name"));
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return failed(out.errorString());
  if (!image.save(&out, "PNG")) {
    const QString reason =
        out.error() != QFileDevice::NoError ? out.errorString() : QStringLiteral("the image was not written");
    out.cancelWriting();
    return failed(reason);
  }
  if (!out.commit()) return failed(out.errorString());
  return {};
}

std::expected<void, SaveFailure> save_copy(const QString& source, const QString& target) {
  auto failed = [&](const QString& reason, bool out_of_space = false) {
    return std::unexpected(SaveFailure{target + QStringLiteral(": ") + reason, out_of_space});
  };
  // Qt reports a write that found the disk full as a resource error.
  auto failed_writing = [&](const QSaveFile& out) {
    return failed(out.errorString(), out.error() == QFileDevice::ResourceError);
  };
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return failed(QStringLiteral("the exported file can no longer be read"));
  if (QFileInfo(target).isDir()) return failed(QStringLiteral("a folder has that name"));
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return failed(out.errorString());
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
      out.cancelWriting();
      return failed(in.errorString());
    }
    if (out.write(chunk) != chunk.size()) {
      auto failure = failed_writing(out);
      out.cancelWriting();
      return failure;
    }
  }
  if (!out.commit()) return failed_writing(out);
  return {};
}

}  // namespace travik::features::sharing
