#include "sync_center.h"

namespace travik::features::sync {

void SyncCenter::set_services(app::AppServices* services) {
  if (services_ == services) return;
  services_ = services;
  service_ = services ? SyncService::of(*services) : nullptr;
  emit servicesChanged();
}

}  // namespace travik::features::sync
