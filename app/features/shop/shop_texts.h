// The shop's derived texts for its views (ShopTexts in QML): the
// double-gems countdown and its spoken form.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace travik::features::shop {

class ShopTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit ShopTexts(QObject* parent = nullptr) : QObject(parent) {}

  // "01:30" for 90 s; "" under one second.
  Q_INVOKABLE QString countdownText(qint64 remainingSeconds) const;
  Q_INVOKABLE QString countdownAccessibility(qint64 remainingSeconds) const;
};

}  // namespace travik::features::shop
