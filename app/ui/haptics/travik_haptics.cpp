/*
 * Checks haptic requests from QML against the known names and announces the valid ones through
 * `performed`.
 */
#include "app/ui/haptics/travik_haptics.h"

#include "app/ui/haptics/haptic_pattern.h"

namespace travik::ui {

void TravikHaptics::perform(const QString& pattern) {
  const auto known = haptic_pattern_from_raw(pattern.toStdString());
  if (!known) return;
  emit performed(QString::fromUtf8(raw_value(*known).data()));
}

QString TravikHaptics::patternForImpact(const QString& style) const {
  const auto impact = impact_style_from_raw(style.toStdString());
  if (!impact) return {};
  return QString::fromUtf8(raw_value(haptic_pattern_for(*impact)).data());
}

// An unknown strength becomes an empty pattern name, which perform() does not recognise, so
// nothing is emitted.
void TravikHaptics::impact(const QString& style) { perform(patternForImpact(style)); }

}  // namespace travik::ui
