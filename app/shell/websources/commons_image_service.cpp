/*
 * Searches Wikimedia Commons for pictures and saves a chosen one under a fresh name. Both
 * operations test the configured addresses first and then use the same bounded request step, whose
 * failures are translated into this service's error kinds. Search answers are parsed where they
 * arrive, while a downloaded picture is written on the worker pool and its outcome is posted back.
 * Early refusals call done before the method returns, so callers must be ready for an immediate
 * answer.
 */
#include "app/shell/websources/commons_image_service.h"

#include <QDir>
#include <QSaveFile>
#include <QSettings>
#include <QThreadPool>
#include <QUrlQuery>
#include <QUuid>

#include "app/shell/websources/source_request.h"
#include "app/shell/websources/logic/web_text.h"
#include "app/shell/websources/wikipedia_reader.h"

namespace travik::app {

namespace {

using Kind = CommonsImageErrorKind;

CommonsImageError error_of(Kind kind, std::string payload = {}) { return {kind, std::move(payload), 0}; }

// The request step's failures as this service names them.
CommonsImageError commons_failure(const WebSourceError& error) {
  switch (error.kind) {
    case WebSourceErrorKind::Offline: return error_of(Kind::Offline);
    // Http is the one kind that carries a status; the others leave it at 0.
    case WebSourceErrorKind::Http: return {Kind::Http, {}, error.status};
    case WebSourceErrorKind::TooLarge: return error_of(Kind::TooLarge);
    default: return error_of(Kind::Network);
  }
}

// Written whole or not at all, under a new name only this call knows.
CommonsDownloadOutcome save_picture(const QByteArray& bytes, const QString& directory,
                                    CommonsImageCandidate candidate) {
  // The type is judged from the bytes themselves, and the file extension follows from it, not from
  // the address. Testing before the folder is made means that a wrong answer leaves nothing on
  // disk.
  const auto extension = image_extension(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!extension) return std::unexpected(error_of(Kind::NotAnImage));
  if (directory.isEmpty() || !QDir().mkpath(directory)) {
    return std::unexpected(error_of(Kind::SaveFailed, "the media folder can't be created."));
  }
  const QString name =
      QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + '.' + QString::fromStdString(*extension);
  QSaveFile file(QDir(directory).filePath(name));
  // The steps rely on short-circuiting: after a short write commit() is never reached, and
  // QSaveFile then discards its temporary file when destroyed.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    return std::unexpected(error_of(Kind::SaveFailed, file.errorString().toStdString()));
  }
  return AttachedWebImage{name.toStdString(), std::move(candidate)};
}

}  // namespace

CommonsHosts CommonsHosts::from_settings(const QString& settings_file) {
  // The defaults apply only to keys that are absent; a stored value is taken as it is and tested
  // at each search or download.
  QSettings settings(settings_file, QSettings::IniFormat);
  return {settings.value(kApiKey, QStringLiteral("https://commons.wikimedia.org/w/api.php")).toString(),
          settings.value(kMediaKey, QStringLiteral("https://upload.wikimedia.org")).toString()};
}

CommonsImageService::CommonsImageService(CommonsHosts hosts, QThreadPool* pool, QObject* parent)
    : QObject(parent), hosts_(std::move(hosts)), pool_(pool) {}

void CommonsImageService::search(const QString& query, int limit, CommonsSearchDone done) {
  const std::string trimmed = trim_text(query.toStdString());
  // Answers at once with an empty list, before the host is tested, so a blank query succeeds even
  // with an unusable address.
  if (trimmed.empty()) return done(std::vector<CommonsImageCandidate>{});
  QUrl url(hosts_.api);
  if (!allowed_source_address(url)) return done(std::unexpected(error_of(Kind::Network)));
  QUrlQuery items;
  for (const auto& [name, value] : commons_search_items(trimmed, limit)) {
    // QUrlQuery expects values that are already encoded. Unencoded, the "&" in "salt & pepper"
    // would end the value early; here it is sent as "%26".
    items.addQueryItem(QString::fromStdString(name), QUrl::toPercentEncoding(QString::fromStdString(value)));
  }
  url.setQuery(items);
  // An address that fails the test is passed on as an empty origin, not as the configured text.
  const CommonsOrigins origins{allowed_source_address(QUrl(hosts_.media)) ? hosts_.media.toStdString() : ""};
  fetch_bounded_data(network_, url, "application/json", kMaxWebBodyBytes, this,
                     [trimmed, limit, origins, done = std::move(done)](auto answer) {
                       if (!answer) return done(std::unexpected(commons_failure(answer.error())));
                       done(commons_candidates(answer->body.toStdString(), trimmed, limit, origins));
                     });
}

void CommonsImageService::download(const CommonsImageCandidate& candidate, const QString& directory,
                                   CommonsDownloadDone done) {
  const QUrl url(QString::fromStdString(candidate.full_url));
  // Pictures come only from the media origin, whatever a candidate says.
  if (!allowed_source_address(QUrl(hosts_.media)) || !allowed_source_address(url) ||
      !on_origin(candidate.full_url, hosts_.media.toStdString())) {
    return done(std::unexpected(error_of(Kind::Network)));
  }
  // The poster is taken here and captured by value together with the pool pointer, so the worker
  // job doesn't touch this object, which may be gone by the time it runs.
  auto post = post_.poster();
  fetch_bounded_data(
      network_, url, "image/*", kMaxCommonsImageBytes, this,
      [post, pool = pool_, directory, candidate, done = std::move(done)](auto answer) mutable {
        // A failed request is answered directly; only a successful one costs a pool job.
        if (!answer) return done(std::unexpected(commons_failure(answer.error())));
        // Up to 8 MiB to write: on a worker.
        pool->start([post, bytes = std::move(answer->body), directory, candidate, done = std::move(done)] {
          auto saved = save_picture(bytes, directory, candidate);
          // done goes through the poster instead of being called on the worker, so callers needn't
          // handle being run on a pool thread.
          post([done, saved = std::move(saved)]() mutable { done(std::move(saved)); });
        });
      });
}

}  // namespace travik::app
