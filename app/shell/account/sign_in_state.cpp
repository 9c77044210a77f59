/*
 * Tracks whether a web sign-in is waiting and lets one callback through per begin(). Setters emit
 * their change signal only when the value really changes.
 */
#include "app/shell/account/sign_in_state.h"

#include <QPointer>

namespace travik::app {

void SignInState::set_pending(bool pending) {
  if (pending_ == pending) return;
  pending_ = pending;
  emit pendingChanged();
}

void SignInState::begin() { set_pending(true); }
void SignInState::cancel() { set_pending(false); }

bool SignInState::accept_callback(const QUrl& url) {
  if (!pending_) return false;
  // One callback per sign-in: a replayed link finds nothing pending.
  set_pending(false);
  if (!complete_) return true;
  // The log function is copied into the answer handler, which therefore does not need this object
  // to be alive.
  complete_(url, [log = log_failure_](QString problem) {
    if (!problem.isEmpty() && log) log("[oauth-callback] " + problem);
  });
  return true;
}

void SignInState::set_show_auth_sheet(bool show) {
  if (show_auth_sheet_ == show) return;
  show_auth_sheet_ = show;
  emit showAuthSheetChanged();
}

}  // namespace travik::app
