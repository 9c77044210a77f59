// Draws the QR code (level M) of `text`, scaled to the item without
// smoothing, on a white square with a four-module quiet zone. Draws
// nothing, and `valid` is false, for text without a code.
#pragma once

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "qr_matrix.h"

namespace travik::features::sharing {

class QrCodeItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE set_text NOTIFY textChanged)
  Q_PROPERTY(bool valid READ valid NOTIFY textChanged)

 public:
  explicit QrCodeItem(QQuickItem* parent = nullptr);

  QString text() const { return text_; }
  void set_text(const QString& text);
  bool valid() const { return matrix_.has_value(); }
  void paint(QPainter* painter) override;

 signals:
  void textChanged();

 private:
  QString text_;
  std::optional<QrMatrix> matrix_;  // made once per text
};

}  // namespace travik::features::sharing
