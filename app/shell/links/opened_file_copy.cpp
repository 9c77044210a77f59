/*
 * Copies a deck file into a private directory on a one-thread pool and reports back by signals.
 * copy() settles the extension, size limit and destination on the caller's thread, then hands them
 * to the worker as a Job. The worker never emits by itself: progress and outcome are posted as
 * queued calls to the service's thread. A shared flag lets the destructor cut a running copy
 * short.
 */
#include "app/shell/links/opened_file_copy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>
#include <expected>

#include "core/packages/anki_media.h"
#include "core/packages/anki_package_reader.h"
#include "core/packages/travik_archive.h"

namespace travik::app {
namespace {

// Also bounds how much is read between two looks at the stop flag.
constexpr qint64 kChunkBytes = 1 << 20;
constexpr qint64 kProgressIntervalMilliseconds = 100;

QString extension_of(const QString& source) {
  const QString suffix = QFileInfo(source).suffix().toLower();
  return suffix.isEmpty() ? QStringLiteral("apkg") : suffix;
}

// Copied whole into the worker's task, so the worker reads no members of the service.
struct Job {
  QString source;
  QString destination;
  std::uint64_t limit;
  std::shared_ptr<std::atomic<bool>> stopping;
};

using Progress = std::function<void(qint64 copied, qint64 total)>;

// Copies in chunks; on any failure removes what it wrote.
std::expected<void, QString> copy_file(const Job& job, const Progress& report) {
  QFile in(job.source);
  if (!QFileInfo(job.source).isFile()) return std::unexpected(QStringLiteral("the file does not exist"));
  // Refuses an oversized file before anything is written; the check in the loop covers growth
  // after this point.
  if (static_cast<std::uint64_t>(in.size()) > job.limit) {
    return std::unexpected(QStringLiteral("the file is larger than %1 bytes").arg(job.limit));
  }
  if (!in.open(QIODevice::ReadOnly)) return std::unexpected(in.errorString());
  QFile out(job.destination);
  // NewOnly fails rather than overwrite an existing file. That failure returns directly and not
  // through `fail`, which would remove a file this job did not make.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return std::unexpected(out.errorString());
  // Set before the first byte is written, so the content is never there under wider permissions.
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  auto fail = [&out](const QString& reason) -> std::expected<void, QString> {
    out.close();
    out.remove();
    return std::unexpected(reason);
  };
  // Taken once: if the source grows meanwhile, reports can show more copied than the total.
  const qint64 total = in.size();
  qint64 copied = 0;
  QElapsedTimer since_report;
  since_report.start();
  QByteArray chunk;
  while (true) {
    if (job.stopping->load()) return fail(QStringLiteral("the application is closing"));
    chunk = in.read(kChunkBytes);
    if (chunk.isEmpty()) {
      // An empty chunk means either the end of the file or a read error; only error() tells them
      // apart.
      if (in.error() != QFileDevice::NoError) return fail(in.errorString());
      break;
    }
    copied += chunk.size();
    // The file may grow while it is read.
    if (static_cast<std::uint64_t>(copied) > job.limit) {
      return fail(QStringLiteral("the file is larger than %1 bytes").arg(job.limit));
    }
    if (out.write(chunk) != chunk.size()) return fail(out.errorString());
    // Time is checked only after a chunk, and there is no closing report: a copy that takes under
    // 100 ms sends no progress.
    if (since_report.elapsed() >= kProgressIntervalMilliseconds) {
      report(copied, total);
      since_report.restart();
    }
  }
  // Writes out what QFile still buffers, so that a full disk counts as a failure here and not
  // after success was returned.
  if (!out.flush()) return fail(out.errorString());
  out.close();
  return {};
}

}  // namespace

std::optional<std::uint64_t> max_deck_file_bytes(const QString& extension) {
  if (extension == QLatin1String("travik")) return packages::kMaxTravikArchiveBytes;
  if (extension == QLatin1String("apkg") || extension == QLatin1String("colpkg")) {
    // Stored entries at most: the collection, the media manifest and the media.
    return packages::kMaxAnkiDatabaseBytes + packages::kMaxMediaManifestBytes + packages::kMaxMediaTotalBytes;
  }
  return std::nullopt;
}

OpenedFileCopy::OpenedFileCopy(const QString& temp_root, QObject* parent)
    : QObject(parent), directory_(QDir(temp_root).filePath(QStringLiteral("travik-opened-XXXXXX"))) {
  // One thread makes the copies run one at a time, in the order requested.
  worker_.setMaxThreadCount(1);
  // QTemporaryDir makes the directory with mode 0700 (mkdtemp).
}

OpenedFileCopy::~OpenedFileCopy() {
  // The flag goes first, or the wait would last for the whole copy. Tasks still queued run as
  // well, but stop before reading their first chunk. `directory_` is destroyed after this body,
  // when no task can write to it any more.
  stopping_->store(true);
  worker_.waitForDone();
}

QString OpenedFileCopy::directory() const { return directory_.isValid() ? directory_.path() : QString(); }

std::uint64_t OpenedFileCopy::copy(const QString& source) {
  const std::uint64_t request = next_request_++;
  const QString extension = extension_of(source);
  const std::optional<std::uint64_t> limit = max_deck_file_bytes(extension);
  QPointer<OpenedFileCopy> self(this);
  // Posted rather than emitted at once, so the caller has the request number before `failed`
  // arrives with it.
  auto fail_later = [self, request](const QString& reason) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, request, reason] {
          if (self) emit self->failed(request, reason);
        },
        Qt::QueuedConnection);
  };
  if (!directory_.isValid()) {
    fail_later(QStringLiteral("no private temporary folder: ") + directory_.errorString());
    return request;
  }
  if (!limit) {
    fail_later(QStringLiteral("not a deck file (.apkg, .colpkg or .travik)"));
    return request;
  }
  // The fresh UUID gives each request its own file, even when the same source is opened twice.
  Job job{source,
          QDir(directory_.path())
              .filePath(QStringLiteral("travik-import-%1.%2")
                            .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), extension)),
          *limit, stopping_};
  worker_.start([self, request, job] {
    auto report = [self, request](qint64 copied, qint64 total) {
      QMetaObject::invokeMethod(
          self.data(),
          [self, request, copied, total] {
            if (self) emit self->progress(request, copied, total);
          },
          Qt::QueuedConnection);
    };
    const auto result = copy_file(job, report);
    // From here an empty reason stands for success.
    const QString reason = result ? QString() : result.error();
    QMetaObject::invokeMethod(
        self.data(),
        [self, request, reason, path = job.destination] {
          if (!self) {
            QFile::remove(path);
            return;
          }
          if (reason.isEmpty()) {
            emit self->copied(request, path);
          } else {
            emit self->failed(request, reason);
          }
        },
        Qt::QueuedConnection);
  });
  return request;
}

bool OpenedFileCopy::remove(const QString& copy_path) {
  if (!directory_.isValid()) return false;
  const QFileInfo file(copy_path);
  // Canonical paths resolve symbolic links and "..", so a differently spelled path to the
  // directory still matches. The file must lie directly in it; one in a subfolder is refused.
  if (file.absoluteDir().canonicalPath() != QDir(directory_.path()).canonicalPath()) return false;
  return QFile::remove(file.absoluteFilePath());
}

}  // namespace travik::app
