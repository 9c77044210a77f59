// One GET whose answer is bounded in size: a successful body is kept in
// memory or streamed into a file, an error body is kept in memory (at most
// kMaxErrorBodyBytes), and an answer larger than the limit (declared or
// actually received) is cut off and refused. The transfer reports its
// fraction as it goes and its outcome once.
#pragma once

#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "failure_cause.h"

namespace travik::features::sharing {

struct TransferOutcome {
  int status = 0;                         // the HTTP status; 0 when the transfer failed before one
  QByteArray body;                        // the body when kept in memory, or the error body
  bool too_large = false;                 // the answer passed the limit and was refused
  std::optional<NetworkFailure> failure;  // the transfer itself failed
  bool ok() const { return !failure && !too_large && status >= 200 && status <= 299; }
};

class BoundedTransfer : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMaxErrorBodyBytes = 64 * 1024;

  using Progress = std::function<void(double fraction)>;
  using Finished = std::function<void(TransferOutcome outcome)>;

  // Takes `reply` (deleted with this object). `file_path` empty: the body
  // is kept in memory; otherwise a successful body is written there (the
  // file is created; the caller removes it).
  BoundedTransfer(QNetworkReply* reply, qint64 max_bytes, QString file_path, Progress progress, Finished finished,
                  QObject* parent = nullptr);
  ~BoundedTransfer() override;

  // Stops the transfer; `finished` is not called.
  void cancel();

 private:
  void on_headers();
  void on_ready_read();
  void on_finished();
  void refuse_as_too_large();
  bool success_status() const;
  int status() const;

  QPointer<QNetworkReply> reply_;
  qint64 max_bytes_;
  QString file_path_;
  QFile file_;
  Progress progress_;
  Finished finished_;
  qint64 received_ = 0;
  QByteArray memory_;
  bool too_large_ = false;
  bool done_ = false;
  std::optional<QString> write_error_;
};

}  // namespace travik::features::sharing
