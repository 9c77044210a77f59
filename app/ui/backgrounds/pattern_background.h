#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

// Draws one background preset (by raw value) with QPainter; unknown raw
// values draw ink indigo and live presets their static fallback.
class PatternBackground : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString preset READ preset WRITE set_preset NOTIFY presetChanged)

 public:
  explicit PatternBackground(QQuickItem* parent = nullptr);
  QString preset() const { return preset_; }
  void set_preset(const QString& preset);
  void paint(QPainter* painter) override;

 signals:
  void presetChanged();

 private:
  QString preset_ = QStringLiteral("ink_indigo");
};

}  // namespace travik::ui
