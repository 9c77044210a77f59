#pragma once

#include <QPainter>
#include <QSizeF>

#include "app/ui/backgrounds/background_preset.h"

namespace travik::ui {

// Draws a static preset (solid wash or drawn pattern) over the whole area.
// Live presets draw their static fallback. Deterministic: the same size
// always gives the same picture.
void paint_background_preset(QPainter& painter, QSizeF size, BackgroundPreset preset);

// Fills the whole area with a radial glow: `color` at `centre` (in pixels),
// fading to transparent at `radius`.
void paint_radial_glow(QPainter& painter, QSizeF size, QPointF centre, double radius, const QColor& color);

}  // namespace travik::ui
