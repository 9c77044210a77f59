// Local backups: <backups>/<UTC time to the millisecond>.db, a "-n" suffix
// when that name is taken; folder 0700 and files 0600, since each is a
// plain copy of the whole database; the newest kBackupsKept are kept.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "sync_steps.h"

namespace travik::features::sync {
namespace {

QString free_backup_name(const QDir& dir, const QDateTime& at) {
  const QString stem = at.toUTC().toString("yyyy-MM-ddTHH-mm-ss.zzzZ");
  QString name = stem + ".db";
  for (int n = 1; dir.exists(name); ++n) name = QStringLiteral("%1-%2.db").arg(stem).arg(n);
  return name;
}

void prune_backups(QDir dir) {
  const QStringList names = dir.entryList({"*.db"}, QDir::Files, QDir::Name);  // names sort by time
  for (qsizetype i = 0; i + kBackupsKept < names.size(); ++i) dir.remove(names[i]);
}

}  // namespace

StepResult make_local_backup(const QString& backups_dir, facade::TravikDatabase& db, const QDateTime& at) {
  if (!QDir().mkpath(backups_dir))
    return SyncError::of(SyncError::Kind::backupFailed, "the backups folder could not be created");
  QFile::setPermissions(backups_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QDir dir(backups_dir);
  const QString path = dir.filePath(free_backup_name(dir, at));
  auto done = db.backup_database(path.toStdString());
  if (!done) return SyncError::of(SyncError::Kind::backupFailed, QString::fromStdString(done.error().display()));
  const QFileInfo file(path);
  if (!file.exists()) return SyncError::of(SyncError::Kind::backupMissing);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.size() <= 0) return SyncError::of(SyncError::Kind::backupEmpty);
  prune_backups(dir);
  return std::nullopt;
}

}  // namespace travik::features::sync
