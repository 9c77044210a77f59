#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

// The motion tokens as QML sees them. token(name) gives a map ready for a
// NumberAnimation: duration (ms), easingType, easingOvershoot, bezierCurve,
// loops (-1 forever) and autoreverse. Springs are imitated by an
// ease-out-back curve with the spring's settle time and overshoot;
// spring() gives a real spring for SpringAnimation (see SpringMotion.qml).
class TravikMotion : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE QVariantMap token(const QString& name) const;
  Q_INVOKABLE int duration(const QString& name) const;
  Q_INVOKABLE QStringList names() const;
  // A spring of (response s, damping fraction) as SpringAnimation's
  // {spring, damping, mass}.
  Q_INVOKABLE QVariantMap spring(double response, double dampingFraction) const;
};

}  // namespace travik::ui
