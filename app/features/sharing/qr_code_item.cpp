/*
 * Encodes the text once when it changes and paints from the stored matrix, so a repaint or resize
 * needs no new encoding.
 */
#include "qr_code_item.h"

#include <QPainter>
#include <algorithm>

namespace travik::features::sharing {

namespace {
constexpr int kQuietZoneModules = 4;
}

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(false); }

void QrCodeItem::set_text(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  auto encoded = encode_qr_level_m(text.toUtf8().toStdString());
  // Text that can't be encoded clears the matrix, and the update() below then removes the old code
  // from view.
  matrix_ = encoded ? std::optional<QrMatrix>(std::move(*encoded)) : std::nullopt;
  emit textChanged();
  update();
}

void QrCodeItem::paint(QPainter* painter) {
  if (!matrix_) return;
  const int modules = matrix_->width + 2 * kQuietZoneModules;
  const qreal side = std::min(width(), height());
  // Whole device pixels per module keep every module the same size.
  const int module = std::max(1, static_cast<int>(side / modules));
  const int drawn = module * modules;
  const QPoint origin(static_cast<int>((width() - drawn) / 2), static_cast<int>((height() - drawn) / 2));
  painter->fillRect(QRect(origin, QSize(drawn, drawn)), Qt::white);
  for (int y = 0; y < matrix_->width; ++y) {
    for (int x = 0; x < matrix_->width; ++x) {
      if (!matrix_->is_dark(x, y)) continue;
      painter->fillRect(origin.x() + (x + kQuietZoneModules) * module, origin.y() + (y + kQuietZoneModules) * module,
                        module, module, Qt::black);
    }
  }
}

}  // namespace travik::features::sharing
