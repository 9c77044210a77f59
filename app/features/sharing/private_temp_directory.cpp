/*
 * Creates the per-user directory or accepts an existing one, then applies the same checks to both.
 */
#include "private_temp_directory.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace travik::features::sharing {

std::expected<QString, QString> private_temp_directory(const QString& parent) {
  const QString base = parent.isEmpty() ? QDir::tempPath() : parent;
  const QString path = base + "/travik-" + QString::number(::getuid());
  const QByteArray native = QFile::encodeName(path);
  // An existing path is not an error here, since an earlier call may have made it; the checks
  // below decide.
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(QString("Could not create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  }
  struct stat info {};
  // lstat() describes a link itself rather than its target, so a link fails the directory test
  // below.
  if (::lstat(native.constData(), &info) != 0) {
    return std::unexpected(QString("Could not inspect %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  }
  // The mask picks out group and world bits: 0700 leaves 0 and passes, 0750 leaves 050 and is
  // refused.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
    return std::unexpected(QString("%1 is not a private directory of this user").arg(path));
  }
  return path;
}

}  // namespace travik::features::sharing
