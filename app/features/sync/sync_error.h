// Why a sync run stopped, with the text the user sees. A backend failure
// keeps what the client reported (offline, a refusal with its code, or an
// answer that could not be read).
#pragma once

#include <QString>
#include <optional>

#include "app/shell/backend/backend_client.h"

namespace travik::features::sync {

struct SyncError {
  enum class Kind {
    backupFailed,              // the copy of the database could not be written
    uploadFailedAfterRetries,  // a request failed four times
    notPermitted,              // the server's row rules or the session refused
    refused,                   // the server refused the request for another reason
    dbUnavailable,
    backupMissing,
    backupEmpty,
    storeFailed,  // a facade call failed (its text in `detail`)
    stopped,      // the application quit: the run ended between two requests
  };

  Kind kind = Kind::dbUnavailable;
  QString detail;                            // the underlying error's description
  std::optional<app::BackendFailure> cause;  // for backend failures

  static SyncError of(Kind kind, QString detail = {}) { return {kind, std::move(detail), std::nullopt}; }
  static SyncError backend(Kind kind, const app::BackendFailure& failure);

  // The text shown in the banner and the alert.
  QString user_text() const;
  // No network: no answer at all, after the retries.
  bool offline() const;
};

// The one-line description of a backend failure, for logs and messages.
QString describe(const app::BackendFailure& failure);
// A refusal by the server's row rules, or a session the server no longer accepts.
bool is_authorization_failure(const app::BackendFailure& failure);
// Worth another attempt: no answer, an answer that could not be read,
// a timeout (408), too many requests (429) or a server fault (5xx).
bool is_transient(const app::BackendFailure& failure);

}  // namespace travik::features::sync
