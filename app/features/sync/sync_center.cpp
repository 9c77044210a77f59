#include "sync_center.h"

namespace travik::features::sync {

void SyncCenter::adopt_services(app::AppServices* services, app::AppServices*) {
  service_ = services ? SyncService::of(*services) : nullptr;
}

}  // namespace travik::features::sync
