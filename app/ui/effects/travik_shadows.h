#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

// The geometry of the shadow images for QML (see shadow_image.h).
class TravikShadows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE int margin(double blur) const;
  Q_INVOKABLE int border(double blur, double corner) const;
};

}  // namespace travik::ui
