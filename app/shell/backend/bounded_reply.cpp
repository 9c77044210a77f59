#include "app/shell/backend/bounded_reply.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

namespace travik::app {

void bound_request(QNetworkRequest& request, const ReplyLimits& limits) {
  request.setTransferTimeout(limits.timeout_ms);
}

QByteArray BoundedAnswer::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

void read_bounded_answer(QNetworkReply* reply, const ReplyLimits& limits, QObject* context,
                         std::function<void(BoundedAnswer)> done) {
  // A body past the bound stops the download at once; the reply then answers
  // nothing, whatever state the aborted reply reports.
  // A HEAD answer has no body: its length is the one GET would send, so
  // neither the length nor any bytes count against the bound.
  const bool head = reply->operation() == QNetworkAccessManager::HeadOperation;
  const qint64 max_bytes = head ? 0 : limits.max_bytes;
  auto too_long = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply, head, max_bytes, too_long](qint64 received, qint64 total) {
                     if (head || (received <= max_bytes && total <= max_bytes)) return;
                     *too_long = true;
                     reply->abort();
                   });
  QObject::connect(reply, &QNetworkReply::finished, context,
                   [reply, head, max_bytes, too_long, done = std::move(done)] {
                     reply->deleteLater();
                     BoundedAnswer answer;
                     answer.too_long = *too_long;
                     const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                     // Network and proxy failures (a cut transfer among them); HTTP refusals
                     // keep their status.
                     const int error = reply->error();
                     const bool transport_failed = error > 0 && error < 200;
                     if (answer.too_long || transport_failed || !status.isValid()) return done(std::move(answer));
                     if (!head) answer.body = reply->read(max_bytes + 1);
                     if (answer.body.size() > max_bytes) {
                       answer.too_long = true;
                       answer.body.clear();
                       return done(std::move(answer));
                     }
                     answer.status = status.toInt();
                     answer.headers = reply->rawHeaderPairs();
                     done(std::move(answer));
                   });
}

void read_bounded(QNetworkReply* reply, const ReplyLimits& limits, QObject* context,
                  std::function<void(std::optional<QByteArray>)> done) {
  read_bounded_answer(reply, limits, context, [done = std::move(done)](BoundedAnswer answer) {
    if (answer.status < 200 || answer.status > 299) return done(std::nullopt);
    done(std::move(answer.body));
  });
}

}  // namespace travik::app
