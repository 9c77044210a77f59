#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

// Haptic feedback for QML (TravikHaptics, one per engine). Desktop Linux
// has no haptic performer, so a request does nothing but announce itself
// through `performed`, which tests observe.
class TravikHaptics : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit TravikHaptics(QObject* parent = nullptr) : QObject(parent) {}

  // Plays "alignment", "levelChange" or "generic"; other names do nothing.
  Q_INVOKABLE void perform(const QString& pattern);
  // The pattern for a button's strength ("light", "medium", "heavy",
  // "rigid"); "" for an unknown strength.
  Q_INVOKABLE QString patternForImpact(const QString& style) const;
  // perform(patternForImpact(style)).
  Q_INVOKABLE void impact(const QString& style);

 signals:
  void performed(const QString& pattern);
};

}  // namespace travik::ui
