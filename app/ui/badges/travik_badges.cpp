/*
 * Exposes the badge tables to QML as strings, colours and maps. Streak queries, whether they start
 * from a day count or a tier name, end in style_map, which gathers the table row and the derived
 * opacities into one map. The object holds no state of its own, so a result depends only on the
 * arguments.
 */
#include "app/ui/badges/travik_badges.h"

#include <QColor>
#include <cmath>
#include <iterator>

#include "app/ui/badges/rainbow_palette.h"
#include "app/ui/badges/streak_tier.h"
#include "app/ui/tokens/hex_color.h"

namespace travik::ui {
namespace {

// Indexed by the StreakTier value, so the order must match the enum. The same names are what
// streakTierStyle accepts back from QML.
constexpr const char* kTierNames[] = {"dormant", "ember", "flame", "blaze", "wildfire", "eternal"};

// "white" is a word, not hex digits, so it is handled before the hex parser sees it. The text is
// passed with its length because a string_view need not end in a null character.
QColor stop_color(const ColorStop& stop) {
  if (stop.hex == "white") return QColor::fromRgbF(1, 1, 1, static_cast<float>(stop.opacity));
  return color_from_hex(QString::fromLatin1(stop.hex.data(), static_cast<qsizetype>(stop.hex.size())), stop.opacity);
}

}  // namespace

QString TravikBadges::streakTier(qint64 streak) const {
  return QString::fromLatin1(kTierNames[static_cast<int>(streak_tier_for(streak))]);
}

QVariantMap TravikBadges::streakStyle(qint64 streak, bool atRisk) const {
  return style_map(streak_tier_for(streak), atRisk);
}

// The position of the matching name is the enum value, which makes the cast back to StreakTier
// valid.
QVariantMap TravikBadges::streakTierStyle(const QString& tier, bool atRisk) const {
  for (int i = 0; i < static_cast<int>(std::size(kTierNames)); ++i) {
    if (tier == QLatin1String(kTierNames[i])) return style_map(static_cast<StreakTier>(i), atRisk);
  }
  return style_map(StreakTier::dormant, atRisk);
}

// The at-risk flag changes effectiveIntensity alone; intensity, rim and halo keep the tier's full
// values.
QVariantMap TravikBadges::style_map(StreakTier tier, bool atRisk) const {
  const StreakTierStyle& style = streak_tier_style(tier);
  QVariantList gradient;
  for (const ColorStop& stop : style.gradient) gradient.append(stop_color(stop));
  return {
      {QStringLiteral("tier"), QString::fromLatin1(kTierNames[static_cast<int>(tier)])},
      {QStringLiteral("displayName"),
       QString::fromLatin1(style.display_name_key.data(), static_cast<qsizetype>(style.display_name_key.size()))},
      {QStringLiteral("gradient"), gradient},
      {QStringLiteral("intensity"), style.intensity},
      {QStringLiteral("flickerAmplitude"), style.flicker_amplitude},
      {QStringLiteral("sparkCount"), style.spark_count},
      {QStringLiteral("rimOpacity"), badge_rim_opacity(tier)},
      {QStringLiteral("haloOpacity"), badge_halo_opacity(tier)},
      {QStringLiteral("effectiveIntensity"), effective_intensity(tier, atRisk)},
  };
}

int TravikBadges::milestoneFreezes(qint64 streak) const { return streak_milestone_freezes(streak).value_or(0); }

QVariantMap TravikBadges::rainbow(const QString& mood) const {
  const RainbowStyle& style = rainbow_style(mood.toStdString());
  QVariantList palette;
  for (std::string_view hex : style.palette)
    palette.append(color_from_hex(QString::fromLatin1(hex.data(), static_cast<qsizetype>(hex.size()))));
  // The map's keys are what QML reads, so renaming one breaks its readers silently. The cycle is
  // rounded to whole milliseconds: 1.8 seconds becomes 1800.
  return {
      {QStringLiteral("palette"), palette},
      {QStringLiteral("hueSweep"), style.hue_sweep_degrees},
      {QStringLiteral("cycleDuration"), static_cast<int>(std::lround(style.cycle_seconds * 1000))},
      {QStringLiteral("reverses"), style.reverses},
      {QStringLiteral("opacity"), style.opacity},
  };
}

// The lower bound of each band belongs to it: 0.4 is already amber and 0.7 already green. Without
// a signal the value is ignored.
QColor TravikBadges::masteryColor(double mastery, bool hasSignal) const {
  if (!hasSignal) return color_from_hex(u"97a8be");
  if (mastery < 0.4) return color_from_hex(u"ef4444");
  if (mastery < 0.7) return color_from_hex(u"f59e0b");
  return color_from_hex(u"10b981");
}

QString TravikBadges::masteryLabel(double mastery, bool hasSignal) const {
  if (!hasSignal) return QStringLiteral("Mastery not measured yet");
  // A value that is not finite reads as not measured rather than as garbage.
  if (!std::isfinite(mastery)) return QStringLiteral("Mastery not measured yet");
  // Drops the fraction instead of rounding, so 0.856 reads as 85 percent.
  return QStringLiteral("Mastery: %1 percent").arg(static_cast<qint64>(std::trunc(mastery * 100)));
}

}  // namespace travik::ui
