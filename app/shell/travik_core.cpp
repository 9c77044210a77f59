#include "app/shell/travik_core.h"

#include <QStringList>
#include <QThreadPool>
#include <cstdio>

#include "app/shell/revocation_cache.h"

namespace travik::app {
namespace {

void print_line(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

}  // namespace

void TravikCore::open(const QString& db_path, const QString& media_dir) {
  auto opened = facade::TravikDatabase::open(db_path.toStdString(), media_dir.toStdString());
  if (opened) {
    db_ = std::move(*opened);
    initialization_error_.clear();
    apply_trusted_keys();
    return;
  }
  const std::string description = opened.error().display();
  print_line("[TravikCore] Failed to initialize database: " + QString::fromStdString(description));
  db_.reset();
  initialization_error_ = "Database failed to open: " + QString::fromStdString(description);
}

// The keys must be in place before plugins load: they verify both the
// plugin artifacts and the revocation lists.
void TravikCore::apply_trusted_keys() {
  const QStringList stored = settings_.value(kTrustedPublisherKeysKey).toStringList();
  if (stored.isEmpty()) return;
  std::vector<std::string> keys;
  for (const QString& key : stored) keys.push_back(key.trimmed().toStdString());
  if (auto set = db_->plugin_set_trusted_keys(keys); !set) {
    print_line("[TravikCore] trusted publisher keys ignored: " + QString::fromStdString(set.error().display()));
  }
}

void TravikCore::register_plugins() {
  if (!db_) return;
  auto count = db_->plugin_load_enabled_into_registry(cached_revocation_list(settings_));
  if (count) {
    print_line("[TravikCore] registered " + QString::number(*count) + " plugins");
  } else {
    print_line("[TravikCore] loadEnabledPlugins failed (continuing): " + QString::fromStdString(count.error().display()));
  }
}

void TravikCore::refresh_revocations(const QString& list_url, std::function<void()> done) {
  if (!db_) return;
  if (list_url.isEmpty()) {
    print_line("[TravikCore] revocation refresh skipped: the online service is not configured");
    return;
  }
  ++*fetches_in_flight_;
  QThreadPool::globalInstance()->start([db = db_, url = list_url.toStdString(), in_flight = fetches_in_flight_,
                                        cached = cached_revocation_list(settings_),
                                        version = cached_revocation_version(settings_), post = post_.poster(),
                                        this, done = std::move(done)]() mutable {
    facade::FfiRevocationResult result = db->plugin_check_revocations(url, cached, version);
    // The post is dropped once this holder is gone, so `this` is alive
    // whenever the stores below run.
    post([this, result = std::move(result), done = std::move(done)] {
      if (auto line = store_revocation_result(settings_, result)) print_line(*line);
      if (done) done();
    });
    --*in_flight;
  });
}

}  // namespace travik::app
