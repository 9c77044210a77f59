// The application's sync service for QML: `SyncCenter { services: ... }`
// hands out the one service of those services.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "sync_service.h"

namespace travik::features::sync {

class SyncCenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::app::AppServices* services READ services WRITE set_services NOTIFY servicesChanged)
  Q_PROPERTY(travik::features::sync::SyncService* service READ service NOTIFY servicesChanged)

 public:
  using QObject::QObject;

  app::AppServices* services() const { return services_; }
  void set_services(app::AppServices* services);
  SyncService* service() const { return service_; }

 signals:
  void servicesChanged();

 private:
  QPointer<app::AppServices> services_;
  QPointer<SyncService> service_;
};

}  // namespace travik::features::sync
