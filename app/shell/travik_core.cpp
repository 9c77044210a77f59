#include "app/shell/travik_core.h"

#include <QStringList>
#include <cstdio>
#include <thread>

#include "app/shell/updates/revocation_cache.h"

namespace travik::app {
namespace {

void print_line(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

}  // namespace

TravikCore::OpenSettings TravikCore::open_settings() const {
  OpenSettings out;
  for (const QString& key : settings_.value(kTrustedPublisherKeysKey).toStringList())
    out.trusted_keys.push_back(key.trimmed().toStdString());
  out.revocation_list = cached_revocation_list(settings_);
  return out;
}

TravikCore::Opened TravikCore::open(const QString& db_path, const QString& media_dir, const OpenSettings& settings) {
  auto opened = facade::TravikDatabase::open(db_path.toStdString(), media_dir.toStdString());
  if (!opened) {
    const std::string description = opened.error().display();
    print_line("[TravikCore] Failed to initialize database: " + QString::fromStdString(description));
    return {nullptr, "Database failed to open: " + QString::fromStdString(description)};
  }
  auto db = std::move(*opened);
  if (!settings.trusted_keys.empty()) {
    if (auto set = db->plugin_set_trusted_keys(settings.trusted_keys); !set)
      print_line("[TravikCore] trusted publisher keys ignored: " + QString::fromStdString(set.error().display()));
  }
  if (auto count = db->plugin_load_enabled_into_registry(settings.revocation_list)) {
    print_line("[TravikCore] registered " + QString::number(*count) + " plugins");
  } else {
    print_line("[TravikCore] plugin_load_enabled_into_registry failed (continuing): " +
               QString::fromStdString(count.error().display()));
  }
  return {std::move(db), {}};
}

void TravikCore::adopt(Opened opened) {
  db_ = std::move(opened.db);
  initialization_error_ = std::move(opened.error);
}

void TravikCore::refresh_revocations(const QString& list_url, std::function<void()> done) {
  if (!db_) return;
  if (list_url.isEmpty()) {
    print_line("[TravikCore] revocation refresh skipped: the online service is not configured");
    return;
  }
  ++*fetches_in_flight_;
  std::thread([db = db_, url = list_url.toStdString(), in_flight = fetches_in_flight_,
               cached = cached_revocation_list(settings_), version = cached_revocation_version(settings_),
               post = post_.poster(), this, done = std::move(done)]() mutable {
    facade::FfiRevocationResult result = db->plugin_check_revocations(url, cached, version);
    // The post is dropped once this holder is gone, so `this` is alive
    // whenever the stores below run.
    post([this, result = std::move(result), done = std::move(done)] {
      if (auto line = store_revocation_result(settings_, result)) print_line(*line);
      if (done) done();
    });
    --*in_flight;
  }).detach();
}

}  // namespace travik::app
