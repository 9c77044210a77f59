/*
 * Fetches an answer over HTTP, aborting it once it outgrows the limit, and reports through `done`
 * when the reply finishes.
 */
#include "dictionary_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace travik::features::card_editor {

NetworkDictionaryClient::NetworkDictionaryClient(int timeout_ms, qint64 max_bytes)
    : timeout_ms_(timeout_ms), max_bytes_(max_bytes) {}

void NetworkDictionaryClient::fetch(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) {
  QNetworkRequest request(url);
  request.setTransferTimeout(timeout_ms_);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = manager_.get(request);
  // Shared by both handlers, which outlive this call. It must be set before abort(), which can
  // emit finished() at once; the handler there would otherwise not know the body was cut short.
  auto too_large = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply, too_large, max = max_bytes_](qint64 got, qint64) {
                     if (got > max && !*too_large) {
                       *too_large = true;
                       reply->abort();
                     }
                   });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, too_large, done = std::move(done)] {
    reply->deleteLater();
    // An HTTP error status still carries the body the look-up reads.
    const bool transport_failed =
        reply->error() != QNetworkReply::NoError && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull();
    // A 404 sets an error but has a status, so its body is passed on; a refused connection has no
    // status and gives none.
    if (*too_large || transport_failed) {
      done(std::nullopt);
      return;
    }
    done(reply->readAll());
  });
}

}  // namespace travik::features::card_editor
