/*
 * Runs the update check a user asks for and reports how it went through checkFinished. The
 * constructor decides once whether the settings allow a check and keeps the reason in
 * start_error_, which both the check and the diagnostics read later. With a usable configuration
 * the feed is fetched and its answer goes to offer(), which verifies it, compares builds and opens
 * the download page for a newer one. Without one, the check goes straight to the download page.
 */
#include "app/shell/updates/updater_service.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>

#include "app/shell/updates/signed_feed.h"
#include "app/shell/updates/update_decision.h"

namespace travik::app {
namespace {

Q_LOGGING_CATEGORY(updaterLog, "com.travik.app.Updater")

QString start_problem(const BackendConfig& config) {
  // The first problem found is the one reported; an empty result means the updater can check.
  if (config.update_feed_url.isEmpty()) return "no update feed is configured";
  if (!QUrl(config.update_feed_url).isValid()) return "the update feed address is not a valid URL";
  if (!is_valid_public_key(config.update_public_key)) return "the update public key is not a valid Ed25519 key";
  return {};
}

}  // namespace

UpdaterService::UpdaterService(BackendConfig config, QString running_build, FetchFeed fetch_feed, OpenUrl open_url,
                               QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      running_build_(std::move(running_build)),
      fetch_feed_(std::move(fetch_feed)),
      open_url_(std::move(open_url)) {
  // Reads the member, not the parameter, because config has already been moved from.
  start_error_ = start_problem(config_);
  if (start_error_.isEmpty()) {
    qCInfo(updaterLog) << "updater started; feed is the signed feed at the configured address";
  } else {
    qCCritical(updaterLog).noquote() << "updater failed to start:" << start_error_;
  }
}

void UpdaterService::checkForUpdates() {
  if (!start_error_.isEmpty()) {
    qCCritical(updaterLog).noquote() << "Cannot check for updates:" << start_error_;
    // A configured page still gives the user a way to update, so this counts as "info"; the start
    // problem appears in the message only when no page can be opened.
    if (open_download_page()) {
      emit checkFinished(
          "This copy of Travik can't check for updates itself: the download page is open in your browser.", "info");
    } else {
      emit checkFinished("Travik can't check for updates: " + start_error_ + ".", "warning");
    }
    return;
  }
  // The answer may arrive after this object is destroyed. The QPointer is null by then, and the
  // answer is dropped without a signal.
  QPointer<UpdaterService> self(this);
  fetch_feed_(QUrl(config_.update_feed_url), [self](std::optional<QByteArray> document) {
    if (self) self->offer(document);
  });
}

void UpdaterService::offer(const std::optional<QByteArray>& document) {
  if (!document) {
    qCWarning(updaterLog) << "the update feed could not be fetched";
    emit checkFinished("Couldn't reach the update server. Check your connection and try again.", "warning");
    return;
  }
  // Has to come before the build comparison: an unverified feed may neither claim that the program
  // is up to date nor lead to the page being opened.
  auto release = read_signed_feed(*document, config_.update_public_key);
  if (!release) {
    qCCritical(updaterLog).noquote() << "update feed refused:" << release.error();
    emit checkFinished("The update information could not be verified, so nothing was opened.", "warning");
    return;
  }
  std::optional<int64_t> running = parse_build_number(running_build_);
  // With build 120 running, a feed for 120 or 119 ends here and 121 goes on. If the running build
  // isn't a number there is nothing to compare with, and the announced release is offered.
  if (running && release->build <= *running) {
    qCInfo(updaterLog) << "no newer build than" << *running;
    emit checkFinished("Travik is up to date.", "info");
    return;
  }
  const QString version =
      release->short_version.isEmpty() ? QString("A new version") : "Travik " + release->short_version;
  if (open_download_page()) {
    emit checkFinished(version + " is available: the download page is open in your browser.", "info");
  } else {
    emit checkFinished(version + " is available, but no download page is configured.", "warning");
  }
}

// True means that the address was handed to open_url_, which returns nothing, so whether a browser
// really appeared isn't known here.
bool UpdaterService::open_download_page() {
  QUrl page(config_.download_page_url);
  if (config_.download_page_url.isEmpty() || !page.isValid()) {
    qCWarning(updaterLog) << "no download page is configured";
    return false;
  }
  open_url_(page);
  return true;
}

QString UpdaterService::diagnostics_text(const QString& program_path) const {
  const bool started = start_error_.isEmpty();
  QStringList lines;
  // The first two lines have the same value, since being able to check depends only on having
  // started. Empty settings are written as placeholders so that each line keeps a visible value.
  lines << QString("started=%1").arg(started ? "true" : "false")
        << QString("canCheckForUpdates=%1").arg(started ? "true" : "false")
        << "detail=" + (started ? QString("ok") : start_error_)
        << "build=" + (running_build_.isEmpty() ? QString("?") : running_build_)
        << "feed=" + (config_.update_feed_url.isEmpty() ? QString("<no SUFeedURL>") : config_.update_feed_url)
        << "edKey=" + (config_.update_public_key.isEmpty() ? QString("<no SUPublicEDKey>") : config_.update_public_key)
        << "bundlePath=" + program_path;
  return lines.join('\n');
}

void UpdaterService::write_diagnostics(const QString& data_dir, const QString& program_path) const {
  if (data_dir.isEmpty()) return;
  QDir().mkpath(data_dir);
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
  // leaves the earlier diagnostics in place. Failures are not reported to the caller.
  QSaveFile file(QDir(data_dir).filePath("updater-state.txt"));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(diagnostics_text(program_path).toUtf8());
  file.commit();
}

}  // namespace travik::app
