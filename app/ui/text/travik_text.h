#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

class TravikText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // Card text with its field references highlighted, as StyledText for a
  // Text item. Everything else of the input is escaped, so card text never
  // turns into markup.
  Q_INVOKABLE QString highlightedTemplateFields(const QString& text, bool enabled,
                                                const QColor& fieldColor = QColor(0x44, 0xe3, 0xa9)) const;
  Q_INVOKABLE QColor hex(const QString& text, double opacity = 1.0) const;
};

}  // namespace travik::ui
