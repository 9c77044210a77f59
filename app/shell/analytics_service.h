// The one entry point for analytics events, and the handling of link
// attribution. No analytics service is attached: `track` keeps and sends
// nothing. A creator's install attribution goes to the backend procedure
// "attribute_creator_install"; a deck link queues a deck preview.
#pragma once

#include <QObject>
#include <QSettings>
#include <QVariantMap>

#include "app/shell/backend/backend_client.h"
#include "app/shell/links/deferred_deeplink_queue.h"
#include "app/shell/links/link_parameters.h"

namespace travik::app {

class AnalyticsService : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString lastAttributedCreatorSlug READ last_attributed_creator_slug NOTIFY attributionChanged)

 public:
  AnalyticsService(QSettings& settings, BackendClient& backend, DeferredDeeplinkQueue& deeplinks,
                   QObject* parent = nullptr);

  Q_INVOKABLE void track(const QString& event, const QVariantMap& properties = {}) {}
  void handle_link_parameters(const LinkParameters& parameters);
  // This installation's random identifier, created on first use.
  QString install_id();
  QString last_attributed_creator_slug() const { return last_creator_slug_; }

 signals:
  void attributionChanged();

 private:
  QSettings& settings_;
  BackendClient& backend_;
  DeferredDeeplinkQueue& deeplinks_;
  QString last_creator_slug_;
};

}  // namespace travik::app
