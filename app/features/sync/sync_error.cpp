/*
 * Sorts backend failures into kinds a sync run can act on and words them for logs and for the
 * user. SyncError::backend keeps both the description and the failure itself, so user_text and
 * offline can still look at the cause later.
 */
#include "sync_error.h"

namespace travik::features::sync {

using app::BackendFailure;

SyncError SyncError::backend(Kind kind, const BackendFailure& failure) { return {kind, describe(failure), failure}; }

QString describe(const BackendFailure& failure) {
  switch (failure.kind) {
    case BackendFailure::Kind::offline:
      return failure.message.isEmpty() ? QStringLiteral("no answer from the server") : failure.message;
    case BackendFailure::Kind::decode:
      return QStringLiteral("the server's answer could not be read: ") + failure.message;
    // Leaves the switch for the HTTP text built below.
    case BackendFailure::Kind::http: break;
  }
  // Code and message are added only when present: status 403, code "42501" and message "denied"
  // give "HTTP 403 (42501): denied", and a bare status gives "HTTP 403".
  QString text = QStringLiteral("HTTP %1").arg(failure.status);
  if (!failure.code.isEmpty()) text += QStringLiteral(" (%1)").arg(failure.code);
  if (!failure.message.isEmpty()) text += QStringLiteral(": ") + failure.message;
  return text;
}

bool is_authorization_failure(const BackendFailure& failure) {
  if (failure.kind != BackendFailure::Kind::http) return false;
  // The code counts under any HTTP status, so a refusal sent with a 400 is recognized too.
  if (failure.code == "42501" || failure.status == 401 || failure.status == 403) return true;
  // Lower-cased first, because contains() is case-sensitive by default.
  const QString text = failure.message.toLower();
  return text.contains("row-level security") || text.contains("insufficient_privilege");
}

bool is_transient(const BackendFailure& failure) {
  if (failure.kind != BackendFailure::Kind::http) return true;
  // A 503 is worth a retry; a 404 or 409 is not.
  return failure.status == 408 || failure.status == 429 || failure.status >= 500;
}

bool SyncError::offline() const {
  // The kind alone is not enough, since retries can also run out on server faults; the cause tells
  // them apart.
  return kind == Kind::uploadFailedAfterRetries && cause && cause->kind == BackendFailure::Kind::offline;
}

QString SyncError::user_text() const {
  static const QString not_permitted =
      QStringLiteral("The server didn't accept your cloud copy. Sign in again and retry.");
  switch (kind) {
    case Kind::backupFailed: return QStringLiteral("Couldn't create a local backup: ") + detail;
    case Kind::uploadFailedAfterRetries:
      // A refusal that surfaced as an exhausted upload gets the same advice as notPermitted, not
      // the raw HTTP text.
      if (cause && is_authorization_failure(*cause)) return not_permitted;
      return QStringLiteral("Upload failed after multiple retries: ") + detail;
    case Kind::notPermitted: return not_permitted;
    case Kind::refused: return QStringLiteral("The server refused the cloud copy: ") + detail;
    case Kind::dbUnavailable: return QStringLiteral("Database isn't available. Try reopening the app.");
    case Kind::backupMissing: return QStringLiteral("The backup file wasn't created. Try again.");
    case Kind::backupEmpty: return QStringLiteral("The backup file is empty. Try again.");
    case Kind::storeFailed: return detail;
    case Kind::stopped: return QStringLiteral("The sync stopped because Travik quit.");
  }
  return detail;
}

}  // namespace travik::features::sync
