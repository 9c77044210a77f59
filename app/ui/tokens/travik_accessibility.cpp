/*
 * Holds two preference flags that start from the environment, and signals when either one changes.
 */
#include "app/ui/tokens/travik_accessibility.h"

#include <QSettings>
#include <QtGlobal>

#include "app/ui/settings_file.h"

namespace travik::ui {

// An unset or non-numeric variable reads as 0, so the flag stays off.
TravikAccessibility::TravikAccessibility(QObject* parent)
    : QObject(parent),
      reduce_motion_(qEnvironmentVariableIntValue("TRAVIK_REDUCE_MOTION") == 1),
      reduce_transparency_(qEnvironmentVariableIntValue("TRAVIK_REDUCE_TRANSPARENCY") == 1) {}

TravikAccessibility* TravikAccessibility::create(QQmlEngine* engine, QJSEngine*) {
  auto* accessibility = new TravikAccessibility;
  const QSettings settings(settings_file_of(engine), QSettings::IniFormat);
  // Written as "true"/"false"; anything else leaves the default.
  if (settings.value(QStringLiteral("travik.accessibility.reduceMotion")).toString().trimmed().toLower() == "true") {
    // The stored switch can only turn the flag on; a stored "false" does not undo the
    // environment's 1.
    accessibility->set_reduce_motion(true);
  }
  return accessibility;
}

void TravikAccessibility::set_reduce_motion(bool on) {
  // An unchanged value emits nothing, so bindings are not re-evaluated needlessly.
  if (on == reduce_motion_) return;
  reduce_motion_ = on;
  emit reduceMotionChanged();
}

void TravikAccessibility::set_reduce_transparency(bool on) {
  if (on == reduce_transparency_) return;
  reduce_transparency_ = on;
  emit reduceTransparencyChanged();
}

}  // namespace travik::ui
