// The Friends screens' drawing rules that QML asks for: avatar colours and
// letters, sparkline bar heights, chart colours. A colour comes as the name of
// its TravikColor token.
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

  Q_INVOKABLE QString avatarColourRole(const QString& handle) const;
  Q_INVOKABLE QString avatarInitial(const QString& handle) const;
  Q_INVOKABLE QVariantList sparklineHeights(const QVariantList& values, double height) const;
  Q_INVOKABLE QString chartColourRole(int index) const;
};

}  // namespace travik::features::social
