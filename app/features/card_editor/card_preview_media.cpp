/*
 * Asks the core source for the database on each call, so no folder path is kept here.
 */
#include "card_preview_media.h"

namespace travik::features::card_editor {

QString CardPreviewMedia::folder() const {
  if (!services() || !services()->core_source()) return {};
  const auto db = services()->core_source()();
  return db ? QString::fromStdString(db->media_dir()) : QString();
}

}  // namespace travik::features::card_editor
