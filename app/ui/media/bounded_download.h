#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkReply;

namespace travik::ui {

// One GET of a picture from outside, bounded: it gives up past `max_bytes`
// (announced or received), after `timeout_ms` without the transfer ending,
// and never follows a redirect to a less safe scheme (https to http). The
// caller decides which URLs it may fetch. `finished` comes once: the bytes,
// or `ok` false. Deleting the object aborts the request.
class BoundedDownload : public QObject {
  Q_OBJECT

 public:
  BoundedDownload(QNetworkAccessManager& network, const QUrl& url, qint64 max_bytes, int timeout_ms,
                  QObject* parent = nullptr);
  ~BoundedDownload() override;

 signals:
  void finished(bool ok, const QByteArray& bytes);

 private:
  void check_size();
  void finish(bool ok);

  qint64 max_bytes_;
  QPointer<QNetworkReply> reply_;
  QByteArray bytes_;
  bool done_ = false;
};

}  // namespace travik::ui
