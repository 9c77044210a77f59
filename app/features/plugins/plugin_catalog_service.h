// Where the plugin manager's catalog and artifacts come from: two injected
// fetchers, each given a backend object path under the public "plugins"
// bucket and its bounds, answering the bytes or a failure text. The
// application's fetchers go only to the configured backend (https, or plain
// http to this machine); the catalog is bounded to 4 MiB and 30 s, an
// artifact to 16 MiB and 60 s, held in memory.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <expected>
#include <functional>

#include "app/shell/backend/backend_client.h"

namespace travik::features::plugins {

using FetchDone = std::function<void(std::expected<QByteArray, QString>)>;
// (object path inside the bucket, bounds, done)
using Fetcher = std::function<void(const QString&, const app::ReplyLimits&, FetchDone)>;

class PluginCatalogService {
 public:
  static constexpr const char* kCatalogObject = "catalog.json";
  static inline const app::ReplyLimits kCatalogLimits{4 * 1024 * 1024, 30'000};
  static inline const app::ReplyLimits kArtifactLimits{16 * 1024 * 1024, 60'000};

  PluginCatalogService(Fetcher catalog_fetcher, Fetcher artifact_downloader)
      : catalog_fetcher_(std::move(catalog_fetcher)), artifact_downloader_(std::move(artifact_downloader)) {}

  bool available() const { return catalog_fetcher_ && artifact_downloader_; }
  void fetch_catalog(FetchDone done) const;
  void download_artifact(const QString& object_path, FetchDone done) const;

 private:
  Fetcher catalog_fetcher_;
  Fetcher artifact_downloader_;
};

// A fetcher over the backend's public "plugins" bucket, answering within
// the whole deadline of its bounds (a later answer is dropped); null
// without a configured backend.
Fetcher backend_fetcher(app::BackendClient* client, QObject* context);

}  // namespace travik::features::plugins
