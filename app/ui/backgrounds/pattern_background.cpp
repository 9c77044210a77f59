/*
 * Paints the chosen preset over the whole item. Opaque painting fits because presets begin with a
 * full base fill, and a changed text schedules the repaint through update().
 */
#include "app/ui/backgrounds/pattern_background.h"

#include "app/ui/backgrounds/pattern_painter.h"

namespace travik::ui {

PatternBackground::PatternBackground(QQuickItem* parent) : QQuickPaintedItem(parent) { setOpaquePainting(true); }

void PatternBackground::set_preset(const QString& preset) {
  if (preset == preset_) return;
  preset_ = preset;
  emit presetChanged();
  update();
}

void PatternBackground::paint(QPainter* painter) {
  paint_background_preset(*painter, size(), background_preset_or_default(preset_.toStdString()));
}

}  // namespace travik::ui
