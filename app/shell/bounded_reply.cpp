/*
 * Limits a network reply in time and size: the time limit goes on the request before it is sent,
 * the size limit is checked while the body arrives and again when it is read.
 */
#include "app/shell/bounded_reply.h"

#include <QNetworkReply>
#include <memory>

namespace travik::app {

void bound_request(QNetworkRequest& request, const ReplyLimits& limits) {
  request.setTransferTimeout(limits.timeout_ms);
}

void read_bounded(QNetworkReply* reply, const ReplyLimits& limits, QObject* context,
                  std::function<void(std::optional<QByteArray>)> done) {
  // A body past the bound stops the download at once; the reply then answers
  // nothing, whatever state the aborted reply reports.
  const qint64 max_bytes = limits.max_bytes;
  auto too_long = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply, max_bytes, too_long](qint64 received, qint64 total) {
                     // An unknown total is reported as -1 and passes, so then only the received
                     // count can stop the download.
                     if (received <= max_bytes && total <= max_bytes) return;
                     *too_long = true;
                     reply->abort();
                   });
  QObject::connect(reply, &QNetworkReply::finished, context, [reply, max_bytes, too_long, done = std::move(done)] {
    reply->deleteLater();
    if (*too_long || reply->error() != QNetworkReply::NoError) return done(std::nullopt);
    // One byte more than the limit is enough to tell a body of exactly max_bytes, which passes,
    // from a longer one.
    QByteArray body = reply->read(max_bytes + 1);
    if (body.size() > max_bytes) return done(std::nullopt);
    done(std::move(body));
  });
}

}  // namespace travik::app
