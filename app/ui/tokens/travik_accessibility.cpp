#include "app/ui/tokens/travik_accessibility.h"

#include <QtGlobal>

namespace travik::ui {

TravikAccessibility::TravikAccessibility(QObject* parent)
    : QObject(parent),
      reduce_motion_(qEnvironmentVariableIntValue("TRAVIK_REDUCE_MOTION") == 1),
      reduce_transparency_(qEnvironmentVariableIntValue("TRAVIK_REDUCE_TRANSPARENCY") == 1) {}

void TravikAccessibility::setReduceMotion(bool on) {
  if (on == reduce_motion_) return;
  reduce_motion_ = on;
  emit reduceMotionChanged();
}

void TravikAccessibility::setReduceTransparency(bool on) {
  if (on == reduce_transparency_) return;
  reduce_transparency_ = on;
  emit reduceTransparencyChanged();
}

}  // namespace travik::ui
