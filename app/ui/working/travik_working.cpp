#include "app/ui/working/travik_working.h"

#include <QVariantMap>
#include <vector>

#include "app/ui/working/working_narration.h"

namespace travik::ui {

int TravikWorking::currentTier(const QVariantList& tiers, double elapsedSeconds) const {
  std::vector<WorkingNarration::Tier> parsed;
  parsed.reserve(static_cast<std::size_t>(tiers.size()));
  for (const QVariant& tier : tiers) {
    const QVariantMap map = tier.toMap();
    parsed.push_back({map.value(QStringLiteral("after")).toDouble(),
                      map.value(QStringLiteral("text")).toString().toStdString(),
                      map.value(QStringLiteral("isWarning")).toBool()});
  }
  const auto index = current_narration_tier(parsed, elapsedSeconds);
  return index ? static_cast<int>(*index) : -1;
}

QString TravikWorking::elapsedBadgeText(double seconds) const {
  return QString::fromStdString(elapsed_badge_text(seconds));
}

QString TravikWorking::caretGlyph(double msSinceEpoch, bool reduceMotion) const {
  const double since_reference = msSinceEpoch / 1000.0 - kReferenceDateUnixSeconds;
  return QString::fromStdString(streaming_caret_glyph(since_reference, reduceMotion));
}

QString TravikWorking::stepState(int index, int activeIndex) const {
  switch (working_step_state(index, activeIndex)) {
    case StepState::done: return QStringLiteral("done");
    case StepState::inProgress: return QStringLiteral("inProgress");
    case StepState::pending: break;
  }
  return QStringLiteral("pending");
}

QVariantMap TravikWorking::skeletonBand(double offeredWidth, double widthFraction, double phase) const {
  const auto band = skeleton_band(offeredWidth, widthFraction, phase);
  return {{"lineWidth", band.line_width}, {"bandWidth", band.band_width}, {"bandX", band.band_x}};
}

}  // namespace travik::ui
