/*
 * Runs one size-limited GET and reports its outcome through a single signal. The constructor
 * starts the request; header changes and arriving data both lead to the size check, and every
 * ending goes through finish, whose done_ flag lets only the first one count.
 */
#include "app/ui/media/bounded_download.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace travik::ui {

namespace {
constexpr int kMaxRedirects = 5;
}

BoundedDownload::BoundedDownload(QNetworkAccessManager& network, const QUrl& url, qint64 max_bytes, int timeout_ms,
                                 QObject* parent)
    : QObject(parent), max_bytes_(max_bytes) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setTransferTimeout(timeout_ms);
  reply_ = network.get(request);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &BoundedDownload::check_size);
  connect(reply_, &QIODevice::readyRead, this, [this] {
    if (done_ || !reply_) return;
    // Asks for one byte past the limit, so a full body and an oversized one differ: with a limit
    // of 10, an eleventh byte fails the check.
    bytes_.append(reply_->read(max_bytes_ + 1 - bytes_.size()));
    check_size();
  });
  connect(reply_, &QNetworkReply::finished, this, [this] {
    if (done_ || !reply_) return;
    if (reply_->error() != QNetworkReply::NoError) return finish(false);
    bytes_.append(reply_->read(max_bytes_ + 1 - bytes_.size()));
    finish(bytes_.size() <= max_bytes_);
  });
}

BoundedDownload::~BoundedDownload() {
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
}

void BoundedDownload::check_size() {
  if (done_ || !reply_) return;
  const QVariant announced = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (bytes_.size() > max_bytes_ || (announced.isValid() && announced.toLongLong() > max_bytes_)) finish(false);
}

void BoundedDownload::finish(bool ok) {
  if (done_) return;
  done_ = true;
  if (reply_) {
    // Must come before abort, which emits the reply's own finished signal and would re-enter this
    // object.
    reply_->disconnect(this);
    if (!reply_->isFinished()) reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
  }
  if (!ok) bytes_.clear();
  emit finished(ok, bytes_);
}

}  // namespace travik::ui
