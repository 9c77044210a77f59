/*
 * Fetches the plugin catalog and plugin artifacts through replaceable fetchers, and builds the
 * fetcher that reads from the backend. Both requests take the same path and differ in their object
 * and limits. The outcome, a body or a message, goes to the caller's callback, which may run
 * before the call returns when no backend is set up.
 */
#include "plugin_catalog_service.h"

#include <QPointer>
#include <QTimer>
#include <memory>

namespace travik::features::plugins {

void PluginCatalogService::fetch_catalog(FetchDone done) const {
  if (!catalog_fetcher_) return done(std::unexpected(QString("No backend is set up for plugins.")));
  catalog_fetcher_(kCatalogObject, kCatalogLimits, std::move(done));
}

void PluginCatalogService::download_artifact(const QString& object_path, FetchDone done) const {
  if (!artifact_downloader_) return done(std::unexpected(QString("No backend is set up for plugins.")));
  artifact_downloader_(object_path, kArtifactLimits, std::move(done));
}

Fetcher backend_fetcher(app::BackendClient* client, QObject* context) {
  // An empty fetcher is what the service's own checks test for, so an unconfigured backend ends in
  // their message.
  if (!client || !client->configured()) return {};
  QPointer<app::BackendClient> guarded(client);
  QPointer<QObject> owner(context);
  return [guarded, owner](const QString& path, const app::ReplyLimits& limits, FetchDone done) {
    if (!guarded) return done(std::unexpected(QString("No backend is set up for plugins.")));
    // One answer only: the reply, or the deadline, whichever comes first.
    auto answer = std::make_shared<FetchDone>(std::move(done));
    auto deadline = new QTimer(owner ? owner.data() : guarded.data());
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, deadline, [answer, deadline] {
      if (*answer) std::exchange(*answer, nullptr)(std::unexpected(QString("The download took too long.")));
      deadline->deleteLater();
    });
    // Started before the request, so the deadline already runs if the reply comes during the call.
    deadline->start(limits.timeout_ms);
    QPointer<QTimer> timer(deadline);
    guarded->get_public_object(
        "plugins", path,
        [answer, timer](app::BackendResult result) {
          if (timer) timer->deleteLater();
          // Whoever answers first empties the shared callback, so a reply after the deadline is
          // dropped here.
          if (!*answer) return;
          auto respond = std::exchange(*answer, nullptr);
          if (result) return respond(result->body);
          const auto& failure = result.error();
          if (failure.kind == app::BackendFailure::Kind::http)
            return respond(std::unexpected(QString("The server answered %1.").arg(failure.status)));
          respond(std::unexpected(QString("The download failed or was too large.")));
        },
        limits);
  };
}

}  // namespace travik::features::plugins
