#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/ui/badges/streak_tier.h"

namespace travik::ui {

// QML access to the streak tiers, the rainbow line's mood table and the
// mastery dot's colour rule.
class TravikBadges : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // "dormant" ... "eternal".
  Q_INVOKABLE QString streakTier(qint64 streak) const;
  // displayName, gradient (colours), intensity, flickerAmplitude, sparkCount,
  // rimOpacity, haloOpacity, effectiveIntensity.
  Q_INVOKABLE QVariantMap streakStyle(qint64 streak, bool atRisk) const;
  // The same for a tier by name ("ember"); unknown names are "dormant".
  Q_INVOKABLE QVariantMap streakTierStyle(const QString& tier, bool atRisk) const;
  // 0 when the streak length is no milestone.
  Q_INVOKABLE int milestoneFreezes(qint64 streak) const;
  // palette (colours), hueSweep, cycleDuration (ms), reverses, opacity.
  Q_INVOKABLE QVariantMap rainbow(const QString& mood) const;
  Q_INVOKABLE QColor masteryColor(double mastery, bool hasSignal) const;
  Q_INVOKABLE QString masteryLabel(double mastery, bool hasSignal) const;

 private:
  QVariantMap style_map(StreakTier tier, bool atRisk) const;
};

}  // namespace travik::ui
