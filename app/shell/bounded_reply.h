// Reading a network reply from outside within bounds: a body past
// `max_bytes`, a transfer idle past `timeout_ms` or any network error
// answers nothing.
#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <functional>
#include <optional>

class QNetworkReply;
class QObject;

namespace travik::app {

struct ReplyLimits {
  qint64 max_bytes = 4 * 1024 * 1024;
  int timeout_ms = 30'000;
};

// Sets the request's transfer timeout from `limits`; call before sending.
void bound_request(QNetworkRequest& request, const ReplyLimits& limits);

// Answers `done` once, in `context`'s thread, when `reply` ends; takes
// ownership of `reply` (deleted later).
void read_bounded(QNetworkReply* reply, const ReplyLimits& limits, QObject* context,
                  std::function<void(std::optional<QByteArray>)> done);

}  // namespace travik::app
