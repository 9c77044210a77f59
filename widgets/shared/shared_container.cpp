#include "shared_container.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace travik::widgets {

std::optional<QString> shared_container_dir() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return std::nullopt;
  const QString path = base + "/Travik/" + kAppGroup;
  QDir dir(path);
  if (!dir.exists() && !QDir().mkpath(path)) return std::nullopt;
  const QFileInfo info(path);
  if (!info.isDir() || !info.isWritable()) return std::nullopt;
  // An existing folder is narrowed too: other users must not read the counts.
  // Only when it is wider: even an unchanged mode, set again, tells every
  // watcher of the folder that it changed (the widgets would reload for ever).
  constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  constexpr auto kOthers =
      QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  if ((info.permissions() & kOthers) && !QFile::setPermissions(path, kOwnerOnly)) return std::nullopt;
  return path;
}

bool make_owner_only(const QString& file) { return QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); }

std::optional<QString> write_container_file(const QString& name, const QByteArray& bytes) {
  const auto container = shared_container_dir();
  if (!container) return QStringLiteral("the shared widget folder is unavailable");
  const QString path = *container + '/' + name;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (file.write(bytes) != bytes.size()) {
    const QString error = file.errorString();
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) return file.errorString();
  make_owner_only(path);
  return std::nullopt;
}

}  // namespace travik::widgets
