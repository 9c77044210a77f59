// Reading a network reply from outside within bounds: a body past
// `max_bytes`, a transfer idle past `timeout_ms` or any network error
// answers nothing.
#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <functional>
#include <optional>

class QObject;

namespace travik::app {

struct ReplyLimits {
  qint64 max_bytes = 4 * 1024 * 1024;
  int timeout_ms = 30'000;
};

// What came back within the bounds: the HTTP status (0 when no answer came:
// no connection, a timeout or a body past the bound), the body and the
// headers of the answer.
struct BoundedAnswer {
  int status = 0;
  QByteArray body;
  QList<QNetworkReply::RawHeaderPair> headers;
  bool too_long = false;

  QByteArray header(const QByteArray& name) const;
};

// Sets the request's transfer timeout from `limits`; call before sending.
void bound_request(QNetworkRequest& request, const ReplyLimits& limits);

// Answers `done` once, in `context`'s thread, when `reply` ends; takes
// ownership of `reply` (deleted later).
void read_bounded(QNetworkReply* reply, const ReplyLimits& limits, QObject* context,
                  std::function<void(std::optional<QByteArray>)> done);

}  // namespace travik::app

namespace travik::app {

// Like read_bounded, but answers HTTP refusals too, with their status and
// bounded body.
void read_bounded_answer(QNetworkReply* reply, const ReplyLimits& limits, QObject* context,
                         std::function<void(BoundedAnswer)> done);

}  // namespace travik::app
