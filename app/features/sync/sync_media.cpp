// Card media between this machine's media folder and the bucket
// "card-media", under <user id>/<name>. Card HTML keeps its "/media/<name>"
// sources both ways; only plain file names (is_safe_media_name) are ever
// read, sent or written, and symbolic links are never followed.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "backed_up_media.h"
#include "sync_steps.h"

namespace travik::features::sync {
namespace {

constexpr const char* kBucket = "card-media";
// 26,214,400 bytes. A file of exactly this size is still sent, and downloads are held to the same
// limit.
constexpr qint64 kMaxObject = 25LL * 1024 * 1024;  // the backend's object cap

QString object_name(const RunContext& run, const QString& name) { return run.setup.user_id + "/" + name; }

// The bytes of a media file that may be sent: a regular file, no link, within the cap.
std::optional<QByteArray> readable_media(const QString& dir, const QString& name) {
  const QFileInfo info(QDir(dir).filePath(name));
  // The link test is needed besides isFile(), because isFile() and size() describe the target of a
  // link, not the link itself.
  if (info.isSymLink() || !info.isFile() || info.size() > kMaxObject) return std::nullopt;
  QFile file(info.filePath());
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

}  // namespace

// Sends each file whose bucket copy is absent or differs, stopping at the first error. Names
// already sent are found unchanged by a later run, so starting over does not upload them again.
StepResult upload_media(RunContext& run, const std::set<QString>& names) {
  for (const QString& name : names) {
    // A file that is missing, too large or unreadable is skipped without an error.
    const auto bytes = readable_media(run.setup.media_dir, name);
    if (bytes) {
      const QByteArray sha = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex();
      const QString object = object_name(run, name);
      auto held = run.transport.call({"media check " + name,
                                      [object](app::BackendClient& c, app::BackendClient::Done done) {
                                        c.head_object(kBucket, object, std::move(done));
                                      },
                                      {}});
      // The comparison expects the ETag to be the quoted hex SHA-256 of the content; any other
      // ETag leads to an upload.
      const bool same = held && held->etag == '"' + sha + '"';
      // A 404 only means the bucket has no such object yet, so it goes on to the upload; any other
      // failure ends the step.
      if (!held && (!held.error().cause || held.error().cause->status != 404)) return held.error();
      if (!same) {
        auto sent = run.transport.call({"media upload " + name,
                                        [object, bytes](app::BackendClient& c, app::BackendClient::Done done) {
                                          c.put_object(kBucket, object, *bytes, "application/octet-stream", true,
                                                       std::move(done));
                                        },
                                        {}});
        if (!sent) return sent.error();
      }
    }
    // Counted for skipped and unchanged files too, so the count reaches the number of names when
    // the loop completes.
    ++run.progress.media_done;
    run.publish();
  }
  return std::nullopt;
}

// Fetches only names with no file in the folder; a file already there is neither compared nor
// replaced. The set asks once for a picture that several cards share.
StepResult download_missing_media(RunContext& run, const std::vector<facade::FfiSyncCard>& cards) {
  std::set<QString> wanted;
  const QDir dir(run.setup.media_dir);
  for (const auto& card : cards)
    for (const auto* side : {&card.front_content, &card.back_content})
      for (const QString& name : referenced_media_names(QString::fromStdString(*side)))
        if (is_safe_media_name(name) && !QFileInfo::exists(dir.filePath(name))) wanted.insert(name);
  // Returning here also avoids creating the media folder when nothing is needed.
  if (wanted.empty()) return std::nullopt;
  QDir().mkpath(run.setup.media_dir);
  for (const QString& name : wanted) {
    const QString object = object_name(run, name);
    auto got = run.transport.call({"media download " + name,
                                   [object](app::BackendClient& c, app::BackendClient::Done done) {
                                     c.get_object(kBucket, object, std::move(done),
                                                  {.max_bytes = kMaxObject, .timeout_ms = 120'000});
                                   },
                                   {}});
    if (!got) {
      if (got.error().cause && got.error().cause->status == 404) continue;  // never uploaded
      return got.error();
    }
    // Written whole under a hidden name, then renamed into place.
    const QString part = dir.filePath("." + name + ".part");
    // The leading dot makes is_safe_media_name refuse the partial file's name, so card text cannot
    // refer to it.
    QFile file(part);
    // A short write shows in the returned count, and flush() brings out errors still held back by
    // buffering.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(got->body) != got->body.size() ||
        !file.flush()) {
      file.remove();
      return SyncError::of(SyncError::Kind::storeFailed, "Couldn't save the image " + name + ".");
    }
    file.close();
    // QFile::rename does not overwrite, so a file that took the name in the meantime stays and the
    // partial one is removed.
    if (!QFile::rename(part, dir.filePath(name))) QFile::remove(part);
  }
  return std::nullopt;
}

}  // namespace travik::features::sync
