#include "card_preview_media.h"

namespace travik::features::card_editor {

void CardPreviewMedia::set_services(app::AppServices* services) {
  if (services_ == services) return;
  services_ = services;
  emit servicesChanged();
}

QString CardPreviewMedia::folder() const {
  if (!services_ || !services_->core_source()) return {};
  const auto db = services_->core_source()();
  return db ? QString::fromStdString(db->media_dir()) : QString();
}

}  // namespace travik::features::card_editor
