// The application's sync service for QML: `SyncCenter { services: ... }`
// hands out the one service of those services.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "sync_service.h"

namespace travik::features::sync {

class SyncCenter : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::features::sync::SyncService* service READ service NOTIFY servicesChanged)

 public:
  using AsyncViewModel::AsyncViewModel;

  SyncService* service() const { return service_; }

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  QPointer<SyncService> service_;
};

}  // namespace travik::features::sync
