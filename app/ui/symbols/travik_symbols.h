#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

// QML access to the symbol map: SymbolIcon draws glyph(name) in fontFamily.
class TravikSymbols : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString fontFamily READ font_family CONSTANT)

 public:
  using QObject::QObject;
  QString font_family() const;
  Q_INVOKABLE QString glyph(const QString& symbol) const;
  Q_INVOKABLE bool isKnown(const QString& symbol) const;
};

}  // namespace travik::ui
