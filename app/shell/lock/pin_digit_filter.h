// What a PIN field keeps of typed or pasted text: the decimal digits of any
// script, as ASCII digits, at most `count` of them. Other numerals ("½",
// "²") and everything else are dropped.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace travik::app {

QString filter_pin_digits(const QString& text, int count);

class PinDigitFilter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE QString filter(const QString& text, int count) const { return filter_pin_digits(text, count); }
};

}  // namespace travik::app
