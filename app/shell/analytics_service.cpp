/*
 * Acts on the parameters of an opened link: a creator slug is remembered, announced and reported
 * to the backend with the installation id, and a deck slug is queued as an intent. The service
 * keeps references to the settings, backend and queue, so these must outlive it.
 */
#include "app/shell/analytics_service.h"

#include <QJsonObject>
#include <QUuid>

namespace travik::app {
namespace {
// Separate from the "travik_install_id" key of the AI settings; the two ids are independent.
constexpr const char* kInstallIdKey = "travik.analytics.installID";
}

AnalyticsService::AnalyticsService(QSettings& settings, BackendClient& backend, DeferredDeeplinkQueue& deeplinks,
                                   QObject* parent)
    : QObject(parent), settings_(settings), backend_(backend), deeplinks_(deeplinks) {}

QString AnalyticsService::install_id() {
  QUuid stored = QUuid::fromString(settings_.value(kInstallIdKey).toString());
  // A missing or malformed stored value parses to the null UUID and is replaced below; a valid one
  // is returned in the same uppercase form without braces as a new one.
  if (!stored.isNull()) return stored.toString(QUuid::WithoutBraces).toUpper();
  QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  settings_.setValue(kInstallIdKey, fresh);
  return fresh;
}

void AnalyticsService::handle_link_parameters(const LinkParameters& parameters) {
  if (parameters.creator_slug) {
    last_creator_slug_ = *parameters.creator_slug;
    emit attributionChanged();
    // The answer and any failure are of no interest: no retry, no log.
    backend_.rpc("attribute_creator_install",
                 QJsonObject{{"p_install_id", install_id()}, {"p_creator_slug", *parameters.creator_slug}},
                 [](std::optional<QByteArray>) {});
  }
  // Independent of the creator branch, so one link can do both.
  if (parameters.deck_slug) deeplinks_.enqueue(DeeplinkIntent::deck_preload(*parameters.deck_slug));
}

}  // namespace travik::app
