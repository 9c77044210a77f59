// The Friends screens' drawing rules that QML asks for: avatar colours and
// letters, sparkline bar heights, chart colours.
#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace travik::features::social {

class SocialLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE QString avatarColour(const QString& handle) const;
  Q_INVOKABLE QString avatarInitial(const QString& handle) const;
  Q_INVOKABLE QVariantList sparklineHeights(const QVariantList& values, double height) const;
  Q_INVOKABLE QString chartColour(int index) const;
};

}  // namespace travik::features::social
