#include "sync_center.h"

#include <QQmlEngine>

#include "app/ui/settings_file.h"

namespace travik::features::sync {

void SyncCenter::set_services(app::AppServices* services) {
  if (services_ == services) return;
  services_ = services;
  service_ = services ? SyncService::of(*services, ui::settings_file_of(qmlEngine(this))) : nullptr;
  emit servicesChanged();
}

}  // namespace travik::features::sync
