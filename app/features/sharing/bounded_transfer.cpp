/*
 * Runs one download under a size limit and reports its outcome once through the finished callback,
 * unless cancelled. Headers can refuse it early; chunks are counted and go to memory or to the
 * file, and on_finished() builds the outcome. A success status gets the caller's limit, any other
 * kMaxErrorBodyBytes. done_ or too_large_ is set before abort(), because abort() makes the reply
 * emit finished().
 */
#include "bounded_transfer.h"

namespace travik::features::sharing {
namespace {

// The failures that mean the server could not be reached at all.
bool is_unreachable(QNetworkReply::NetworkError error) {
  // This object's own aborts do not reach this test: cancel() disconnects first, and a refusal
  // skips the failure branch.
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:  // the request's own transfer timeout
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError: return true;
    default: return false;
  }
}

}  // namespace

BoundedTransfer::BoundedTransfer(QNetworkReply* reply, qint64 max_bytes, QString file_path, Progress progress,
                                 Finished finished, QObject* parent)
    : QObject(parent),
      reply_(reply),
      max_bytes_(max_bytes),
      file_path_(std::move(file_path)),
      progress_(std::move(progress)),
      finished_(std::move(finished)) {
  // Takes ownership of the reply, which must not be null.
  reply->setParent(this);
  connect(reply, &QNetworkReply::metaDataChanged, this, &BoundedTransfer::on_headers);
  connect(reply, &QNetworkReply::readyRead, this, &BoundedTransfer::on_ready_read);
  connect(reply, &QNetworkReply::finished, this, &BoundedTransfer::on_finished);
  connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
    // No fraction without a declared size; the caller reports 1 at the end.
    if (done_ || too_large_ || total <= 0 || !success_status() || !progress_) return;
    progress_(std::min(1.0, static_cast<double>(received) / static_cast<double>(total)));
  });
}

BoundedTransfer::~BoundedTransfer() { cancel(); }

void BoundedTransfer::cancel() {
  done_ = true;
  if (reply_) {
    // Disconnecting first keeps the finished() that abort() emits from reaching the callback.
    reply_->disconnect(this);
    reply_->abort();
  }
  if (file_.isOpen()) file_.close();
}

int BoundedTransfer::status() const {
  // Before a response the attribute is empty and reads 0, which does not count as success.
  return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

bool BoundedTransfer::success_status() const {
  const int code = status();
  return code >= 200 && code <= 299;
}

void BoundedTransfer::on_headers() {
  const QVariant declared = reply_->header(QNetworkRequest::ContentLengthHeader);
  const qint64 limit = success_status() ? max_bytes_ : kMaxErrorBodyBytes;
  // A missing length is let through here; on_ready_read() counts the actual bytes.
  if (declared.isValid() && declared.toLongLong() > limit) refuse_as_too_large();
}

void BoundedTransfer::on_ready_read() {
  if (done_ || too_large_) return;
  const QByteArray chunk = reply_->readAll();
  received_ += chunk.size();
  const bool to_file = success_status() && !file_path_.isEmpty();
  const qint64 limit = success_status() ? max_bytes_ : kMaxErrorBodyBytes;
  // Checked before storing, so the chunk that crosses the limit is not kept; a body of exactly the
  // limit is accepted.
  if (received_ > limit) {
    refuse_as_too_large();
    return;
  }
  // An error body goes to memory even when a file path is set, so it does not end up in the target
  // file.
  if (!to_file) {
    memory_.append(chunk);
    return;
  }
  if (!file_.isOpen()) {
    file_.setFileName(file_path_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      write_error_ = file_.errorString();
      return;
    }
  }
  // Once an error is set, later chunks are still read and counted but not written, and
  // on_finished() reports it.
  if (!write_error_ && file_.write(chunk) != chunk.size()) write_error_ = file_.errorString();
}

void BoundedTransfer::refuse_as_too_large() {
  too_large_ = true;
  if (reply_) reply_->abort();  // finished() follows and reports the refusal
}

void BoundedTransfer::on_finished() {
  if (done_) return;
  // Picks up bytes not read yet. After an empty success it still runs, with no bytes, and so
  // creates or truncates the target file.
  if (!too_large_) on_ready_read();
  done_ = true;
  if (file_.isOpen()) file_.close();
  TransferOutcome outcome;
  outcome.too_large = too_large_;
  outcome.status = status();
  outcome.body = std::move(memory_);
  const QNetworkReply::NetworkError error = reply_->error();
  // An answer such as 404 also sets the reply's error, but it has a status, so it is not turned
  // into a network failure.
  if (!too_large_ && outcome.status == 0 && error != QNetworkReply::NoError) {
    outcome.failure = NetworkFailure{is_unreachable(error), reply_->errorString().toStdString()};
  } else if (write_error_) {
    outcome.failure = NetworkFailure{false, write_error_->toStdString()};
  } else if (outcome.ok() && !file_path_.isEmpty() && !file_.exists()) {
    // An empty body: the file is still made, so the caller finds one.
    QFile empty(file_path_);
    if (!empty.open(QIODevice::WriteOnly)) outcome.failure = NetworkFailure{false, empty.errorString().toStdString()};
  }
  Finished finished = std::move(finished_);
  if (finished) finished(std::move(outcome));
}

}  // namespace travik::features::sharing
