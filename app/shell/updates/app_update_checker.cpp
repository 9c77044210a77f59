/*
 * Fetches the latest release row, throttled unless forced, and keeps the resulting offer for the
 * update dialog. check() passes the fetched rows to apply(), which changes the offer through
 * set_pending(); the dialog message is built from that offer.
 */
#include "app/shell/updates/app_update_checker.h"

#include <QPointer>

namespace travik::app {

QUrlQuery latest_release_query() {
  QUrlQuery query;
  query.addQueryItem("select", "build,short_version,release_notes_html,is_minimum_required");
  query.addQueryItem("channel", QStringLiteral("eq.") + kReleaseChannel);
  query.addQueryItem("is_published", "eq.true");
  // Newest first; `nullslast` keeps a row without a publication date from winning over a dated
  // one.
  query.addQueryItem("order", "published_at.desc.nullslast");
  query.addQueryItem("limit", "1");
  return query;
}

AppUpdateChecker::AppUpdateChecker(QString running_build, Fetch fetch, Clock clock, QObject* parent)
    : QObject(parent), running_build_(std::move(running_build)), fetch_(std::move(fetch)), clock_(std::move(clock)) {}

void AppUpdateChecker::check(bool force) {
  const auto now = clock_();
  // The first check passes because no time is recorded yet. A forced check skips the wait but
  // still restarts it for later ones.
  if (!force && last_checked_ && now - *last_checked_ < kThrottle) return;
  // Counted before anything can fail, so a failing check still throttles.
  last_checked_ = now;
  std::optional<int64_t> running = parse_build_number(running_build_);
  if (!running || !fetch_) return;
  // The answer may arrive after the checker is destroyed; the guarded pointer is then null and the
  // rows are dropped.
  QPointer<AppUpdateChecker> self(this);
  fetch_([self, build = *running](std::optional<QByteArray> rows) {
    if (self) self->apply(rows, build);
  });
}

// A failed fetch or unreadable rows leave the current offer standing; a readable answer without an
// update withdraws it.
void AppUpdateChecker::apply(const std::optional<QByteArray>& rows, int64_t running_build) {
  if (!rows) return;
  UpdateOutcome outcome = decide_update(running_build, *rows);
  if (std::holds_alternative<update_outcome::Unreadable>(outcome)) return;
  if (auto* info = std::get_if<UpdateInfo>(&outcome)) {
    set_pending(*info);
  } else {
    set_pending(std::nullopt);
  }
}

void AppUpdateChecker::set_pending(std::optional<UpdateInfo> pending) {
  if (pending_ == pending) return;
  pending_ = std::move(pending);
  emit pendingChanged();
}

// The dismissed build is not remembered, so a later check that finds it offers it again.
void AppUpdateChecker::dismiss() { set_pending(std::nullopt); }

QString AppUpdateChecker::dialog_title() const { return forced() ? "Update required" : "Update available"; }

QString AppUpdateChecker::dialog_message() const {
  if (!pending_) return {};
  QString message = "Travik " + pending_->short_version + " is available.";
  if (!pending_->notes.isEmpty()) message += "\n\n" + pending_->notes;
  return message;
}

}  // namespace travik::app
