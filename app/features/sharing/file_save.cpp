/*
 * Turns a save dialog's answer into a local path and writes files there without exposing a
 * half-written target. Images go through QSaveFile; copies and raw bytes go through FileBeside,
 * which fills a temporary file and renames it over the target as its last step. FileBeside
 * remembers its first error, so callers can write and commit in order and ask for the failure once
 * a step returns false.
 */
#include "file_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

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
  // Checked before the suffix is added: "/home/x/" would otherwise become "/home/x/.travik", a
  // hidden file with no name of its own.
  if (QFileInfo(path).fileName().isEmpty()) return std::unexpected(QStringLiteral("Give the file a name."));
  // "Deck.TRAVIK" already counts as having the suffix and is left alone.
  if (!path.endsWith(suffix, Qt::CaseInsensitive)) path += suffix;
  return QDir::cleanPath(path);
}

QUrl suggested_save_file(const QString& folder, const QString& name, const QString& suffix) {
  QString safe;
  // "Lang::Verbs" becomes "Lang--Verbs", since each unwanted character gets its own dash.
  for (const QChar c : name)
    safe += (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control) ? u'-' : c;
  safe = safe.trimmed();
  while (safe.startsWith(u'.')) safe.remove(0, 1);
  // Removing the dots can bare a space: ". Deck" is " Deck" by now, so it is trimmed again.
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
    // The reason is read before cancelWriting(), which sets an error of its own.
    const QString reason =
        out.error() != QFileDevice::NoError ? out.errorString() : QStringLiteral("the image was not written");
    out.cancelWriting();
    return failed(reason);
  }
  // The target is replaced only here; every earlier return leaves it as it was.
  if (!out.commit()) return failed(out.errorString());
  return {};
}

namespace {

// One file written beside its target and renamed over it. Every write, the
// flush and the close are checked, with the system's reason kept; a file
// that does not end as the target is removed.
class FileBeside {
 public:
  explicit FileBeside(const QString& target) : target_(QFile::encodeName(target)) {
    const QFileInfo info(target);
    // The temporary file sits in the target's folder because rename() cannot cross file systems.
    // For "Deck.travik" the pattern is ".Deck.travik.XXXXXX", and mkstemp() overwrites the X's in
    // temp_ with the real ending.
    temp_ = QFile::encodeName(info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    fd_ = mkstemp(temp_.data());
    // Kept apart from fd_, which commit() clears before the rename: the destructor must still know
    // there is a file to remove. The fchmod() below is needed because mkstemp() gives access to
    // the owner alone.
    created_ = fd_ >= 0;
    if (!created_)
      fail(errno);
    else if (fchmod(fd_, 0644) != 0)
      fail(errno);
  }
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;
  ~FileBeside() {
    if (fd_ >= 0) close(fd_);
    if (created_ && !done_) unlink(temp_.constData());
  }

  bool write(std::string_view bytes) {
    while (error_ == 0 && !bytes.empty()) {
      // A write may take fewer bytes than asked: if 4 of 10 are taken, the view drops those 4 and
      // the loop offers the other 6.
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail(errno);
      // Zero bytes taken is reported as a full disk, which also keeps the loop from spinning.
      if (n == 0) return fail(ENOSPC);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return error_ == 0;
  }

  // Flushed, closed and renamed over the target.
  bool commit() {
    if (error_ != 0) return false;
    // Flushed before the rename, so the target's name does not pass to data the system has yet to
    // write out.
    if (fsync(fd_) != 0) return fail(errno);
    // fd_ is cleared first so that the destructor does not close the descriptor again, even when
    // close() reports an error.
    const int fd = std::exchange(fd_, -1);
    if (close(fd) != 0) return fail(errno);
    if (rename(temp_.constData(), target_.constData()) != 0) return fail(errno);
    done_ = true;
    return true;
  }

  // Meaningful only after write() or commit() has returned false. An exceeded quota counts as out
  // of space too.
  SaveFailure failure(const QString& target) const {
    return SaveFailure{target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error_)),
                       error_ == ENOSPC || error_ == EDQUOT};
  }

 private:
  // Keeps the first error, as later ones may just follow from it. Once it is set, write() and
  // commit() do nothing, so a failed constructor shows up at the next call.
  bool fail(int error) {
    if (error_ == 0) error_ = error;
    return false;
  }

  QByteArray target_;
  QByteArray temp_;
  int fd_ = -1;
  int error_ = 0;
  bool created_ = false;
  bool done_ = false;
};

std::expected<void, SaveFailure> refused(const QString& target, const QString& reason) {
  return std::unexpected(SaveFailure{target + QStringLiteral(": ") + reason, false});
}

}  // namespace

std::expected<void, SaveFailure> save_copy(const QString& source, const QString& target) {
  QFile in(source);
  // The source is opened before FileBeside exists, so an unreadable source creates nothing in the
  // target's folder.
  if (!in.open(QIODevice::ReadOnly)) return refused(target, QStringLiteral("the exported file can no longer be read"));
  if (QFileInfo(target).isDir()) return refused(target, QStringLiteral("a folder has that name"));
  FileBeside out(target);
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 20);
    // Returning from inside the loop destroys `out`, which removes the partial temporary file.
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) return refused(target, in.errorString());
    if (!out.write({chunk.constData(), static_cast<std::size_t>(chunk.size())})) {
      return std::unexpected(out.failure(target));
    }
  }
  if (!out.commit()) return std::unexpected(out.failure(target));
  return {};
}

std::expected<void, SaveFailure> save_bytes(std::string_view bytes, const QString& target) {
  if (QFileInfo(target).isDir()) return refused(target, QStringLiteral("a folder has that name"));
  FileBeside out(target);
  // Empty bytes are valid: write() succeeds at once and commit() puts an empty file in place.
  if (!out.write(bytes) || !out.commit()) return std::unexpected(out.failure(target));
  return {};
}

}  // namespace travik::features::sharing
