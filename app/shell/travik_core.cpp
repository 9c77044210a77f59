/*
 * Opens the application's database, hands the result to the shell and refreshes the plugin
 * revocation list. open_settings() takes a snapshot of the settings, the static open() works from
 * that snapshot without touching the holder, and adopt() then swaps in its result.
 * refresh_revocations() uses the adopted database on a detached thread and posts the outcome back,
 * where it is stored for the next open to read.
 */
#include "app/shell/travik_core.h"

#include <QStringList>
#include <thread>

#include "app/shell/facade_clock.h"
#include "app/shell/travik_logger.h"
#include "app/shell/updates/revocation_cache.h"

namespace travik::app {

TravikCore::OpenSettings TravikCore::open_settings() const {
  OpenSettings out;
  for (const QString& key : settings_.value(kTrustedPublisherKeysKey).toStringList())
    out.trusted_keys.push_back(key.trimmed().toStdString());
  out.revocation_list = cached_revocation_list(settings_);
  return out;
}

TravikCore::Opened TravikCore::open(const QString& db_path, const QString& media_dir, const AppClock& clock,
                                    const OpenSettings& settings, TravikLogger* logger) {
  const QString context = QStringLiteral("TravikCore::open");
  auto opened = facade::TravikDatabase::open(db_path.toStdString(), media_dir.toStdString(),
                                             std::make_shared<FacadeClock>(clock));
  if (!opened) {
    const std::string description = opened.error().display();
    if (logger)
      logger->error("[TravikCore] Failed to initialize database: " + QString::fromStdString(description), context);
    return {nullptr, "Database failed to open: " + QString::fromStdString(description)};
  }
  auto db = std::move(*opened);
  if (!settings.trusted_keys.empty()) {
    // The keys are set with or without a logger; the logger only decides whether a refusal is
    // reported. Loading goes on either way.
    if (auto set = db->plugin_set_trusted_keys(settings.trusted_keys); !set && logger)
      logger->error("[TravikCore] trusted publisher keys ignored: " + QString::fromStdString(set.error().display()),
                    context);
  }
  auto count = db->plugin_load_enabled_into_registry(settings.revocation_list);
  if (!logger) return {std::move(db), {}};
  if (count) {
    logger->info("[TravikCore] registered " + QString::number(*count) + " plugins", context);
  } else {
    logger->error("[TravikCore] plugin_load_enabled_into_registry failed (continuing): " +
                      QString::fromStdString(count.error().display()),
                  context);
  }
  return {std::move(db), {}};
}

// Both fields change together: a failed open leaves a null database beside its message, even if an
// earlier one was open, and a successful open clears the old message.
void TravikCore::adopt(Opened opened) {
  db_ = std::move(opened.db);
  initialization_error_ = std::move(opened.error);
}

void TravikCore::refresh_revocations(const QString& list_url, std::function<void()> done) {
  if (!db_) return;
  if (list_url.isEmpty()) {
    if (logger_)
      logger_->info("[TravikCore] revocation refresh skipped: the online service is not configured",
                    "TravikCore::refresh_revocations");
    return;
  }
  // Raised before the thread starts, so a reader never sees zero for a fetch that is about to run.
  ++*fetches_in_flight_;
  // The settings are read here, on the calling thread, and travel as copies. The copied `db` keeps
  // this facade alive for the whole fetch even if adopt() replaces it meanwhile.
  std::thread([db = db_, url = list_url.toStdString(), in_flight = fetches_in_flight_,
               cached = cached_revocation_list(settings_), version = cached_revocation_version(settings_),
               post = post_.poster(), this, done = std::move(done)]() mutable {
    facade::FfiRevocationResult result = db->plugin_check_revocations(url, cached, version);
    // The post is dropped once this holder is gone, so `this` is alive
    // whenever the stores below run.
    post([this, result = std::move(result), done = std::move(done)] {
      log_revocation_result(store_revocation_result(settings_, result), result.applied);
      if (done) done();
    });
    // Uses the shared counter, not the member, since the holder may be gone by now. Zero means
    // that no fetch is running; a posted result may still be waiting to be stored.
    --*in_flight;
  }).detach();
}

// A list that was not applied is a failure; the ids an applied one blocks, a note.
void TravikCore::log_revocation_result(const std::optional<QString>& line, bool applied) const {
  if (!line || !logger_) return;
  const QString context = QStringLiteral("TravikCore::refresh_revocations");
  if (applied) {
    logger_->info(*line, context);
  } else {
    logger_->error(*line, context);
  }
}

}  // namespace travik::app
