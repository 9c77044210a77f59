#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

// QML access to the working indicators' rules.
class TravikWorking : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // tiers: list of {after, text, isWarning}; -1 when no tier applies.
  Q_INVOKABLE int currentTier(const QVariantList& tiers, double elapsedSeconds) const;
  Q_INVOKABLE QString elapsedBadgeText(double seconds) const;
  // msSinceEpoch: a JavaScript Date's getTime().
  Q_INVOKABLE QString caretGlyph(double msSinceEpoch, bool reduceMotion) const;
  // "done", "inProgress" or "pending".
  Q_INVOKABLE QString stepState(int index, int activeIndex) const;
  // A placeholder line: { lineWidth, bandWidth, bandX }.
  Q_INVOKABLE QVariantMap skeletonBand(double offeredWidth, double widthFraction, double phase) const;
};

}  // namespace travik::ui
