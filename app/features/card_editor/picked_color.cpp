/*
 * Switches on the colour's spec so that only accessors of that same model are read, since QColor
 * converts when asked for another model's components.
 */
#include "picked_color.h"

#include <limits>

namespace travik::features::card_editor {

::travik::card_editor::PickedColor picked_color(const QColor& color) {
  using ::travik::card_editor::ColorModel;
  switch (color.spec()) {
    // Qt reports a hue of -1 for a grey, which is passed on as it is; the unused fourth component
    // is 0.
    case QColor::Hsv: return {ColorModel::Hsv, {color.hsvHueF(), color.hsvSaturationF(), color.valueF(), 0}};
    case QColor::Hsl: return {ColorModel::Hsl, {color.hslHueF(), color.hslSaturationF(), color.lightnessF(), 0}};
    case QColor::Cmyk: return {ColorModel::Cmyk, {color.cyanF(), color.magentaF(), color.yellowF(), color.blackF()}};
    case QColor::Rgb:
    case QColor::ExtendedRgb: return {ColorModel::Rgb, {color.redF(), color.greenF(), color.blueF(), 0}};
    case QColor::Invalid: break;
  }
  // An invalid colour has no components to read; NaN cannot be mistaken for black, as zeros would
  // be.
  const double unread = std::numeric_limits<double>::quiet_NaN();
  return {ColorModel::Rgb, {unread, unread, unread, 0}};
}

}  // namespace travik::features::card_editor
